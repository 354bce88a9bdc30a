' Module header
Option Explicit
Sub Work()
' first step
x = 1
If x Then
        ' inside the If
y = 2
' before End If
End If
End Sub
' trailing remark
