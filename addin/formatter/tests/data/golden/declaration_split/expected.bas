Option Explicit
Private a As Long
Private b(1 To 2, 3) As String
Private c
Public Const X = 1
Public Const Y = "a,b"
Sub Local()
    Dim i As Integer                   ' counters
    Dim j As Integer                   ' counters
    Static k
    Static WithEvents m As Foo
    Dim p
    Dim q
End Sub
