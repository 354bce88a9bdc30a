Attribute VB_Name = "Blocks"
Option Explicit
Private Type Point
    x As Long
    y As Long
End Type
Public Enum Colour
    Red = 1
    Green
End Enum
#If Win32 Then
Private Const Mode = 32
#Else
Private Const Mode = 16
#End If
Public Sub Walk(ByVal n As Long)
    Dim i As Long
    If n > 0 Then
        For i = 1 To n
            Do While i < 3
                i = i + 1
            Loop
        Next i
    ElseIf n = 0 Then
        While n < 1
            n = n + 1
        Wend
    Else
        With Me
            .Caption = "x"
        End With
    End If
    Select Case n
        Case 1
            Debug.Print "one"
        Case Else
            Debug.Print "other"
    End Select
    #If DEBUG_ Then
        #If Verbose Then
    Debug.Print "v"
        #Else
    Debug.Print "q"
        #End If
    #End If
    If n = 1 Then Exit Sub
Retry:
    n = n - 1
End Sub
Private Function Twice(ByVal v As Long) As Long
    Twice = v * 2
End Function
Friend Property Get Size() As Long
    Size = 1
End Property
