Option Explicit
Private a As Long, b(1 To 2, 3) As String, c
Public Const X = 1, Y = "a,b"
Sub Local()
Dim i As Integer, j As Integer ' counters
Static k, WithEvents m As Foo
Dim p , q
End Sub
