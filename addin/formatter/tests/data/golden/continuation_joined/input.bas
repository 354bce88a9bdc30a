Public Function Total(ByVal a As Long, _
                      ByVal b As Long, _
      ByVal c As Long) As Long
    Total = a + _
b + _
            c
    MsgBox "Sum of " & _
        "three", _
        vbOKOnly
End Function
