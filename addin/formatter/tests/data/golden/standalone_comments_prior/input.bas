Sub Work()
x = 1

' after an empty line
If x Then
y = 2
        ' after y
End If
End Sub
' trailing
