Sub Long()
Exactly = "exactly forty characters"
Exactly1 = "exactly forty characters"
MsgBox "a literal ""with quotes"" and blanks stays whole", vbOKOnly
Set rs = db.OpenRecordset("SELECT [Order Details].Quantity FROM [Order Details]")
Supercalifragilisticexpialidocious_AndThenSomeMoreCharacters = 1
Total = FirstValue + SecondValue + _
ThirdValue + FourthValue + FifthValue
End Sub
