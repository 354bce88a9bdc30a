Public Function Total(ByVal a As Long, ByVal b As Long, ByVal c As Long) As Long
    Total = a + b + c
    MsgBox "Sum of " & "three", vbOKOnly
End Function
