Option Explicit
Dim s As String
Dim n As Integer
Dim l As Long
Dim f As Single
Dim d As Double
Dim c As Currency
Dim names(10) As String
Dim grid(1 To 3, 1 To 3) As Double
Const Mask As Long = &HFF&
Const Title As String = "Price: $5"
Private Declare Function GetTickCount& Lib "kernel32" ()
Enum Flags
    Y = 5&
End Enum
Sub Body()
    Y = 5&
End Sub
