Option Explicit
Dim Shared As Long
Sub First()
Dim i As Long
For i = 1 To 2
Shared = i
Next
End Sub
Private Function Second() As Long
' comment inside
#If DEBUG_ Then
Second = 1
#End If
End Function
