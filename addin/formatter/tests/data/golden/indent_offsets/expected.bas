Sub Offsets(ByVal k As Integer)
For i = 1 To 2
Dim s As String
   If k = 0 Then
   Else
      s = "zero"
   End If
   If k > 1 Then
      s = "big"
 ElseIf k < 0 Then
      s = "neg"
 Else
      s = "small"
   End If
   Select Case k
' the usual values
Case 1, 2
   s = "low"
Case Else
   Select Case s
Case ""
   s = "empty"
   End Select
   End Select
Const Limit = 3
   s = s & Limit
Next
End Sub
Sub Empty()
Select Case 1

End Select
End Sub
