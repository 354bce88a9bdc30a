Public Function Total(ByVal a As Long, _
                      ByVal b As Long) As Long
    If a > b Then
        Total = a + _
                b
    Else
        Total = Choose(1, _
                  a, _
              b)
    End If
End Function
