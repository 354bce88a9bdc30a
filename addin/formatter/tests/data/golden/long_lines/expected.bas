Sub Long()
    Exactly = "exactly forty characters"
    Exactly1 = _
        "exactly forty characters"
    MsgBox _
        "a literal ""with quotes"" and blanks stays whole", _
        vbOKOnly
    Set rs = _
        db.OpenRecordset("SELECT [Order Details].Quantity FROM [Order Details]")
    Supercalifragilisticexpialidocious_AndThenSomeMoreCharacters _
        = 1
    Total = FirstValue + SecondValue + _
        ThirdValue + FourthValue + _
        FifthValue
End Sub
