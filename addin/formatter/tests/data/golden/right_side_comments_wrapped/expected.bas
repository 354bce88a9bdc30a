Sub Remarks()
    x = 1                    ' a remark long enough to need _
                               a second line at this width _
                               of sixty
    VeryLongVariableNameNumberOne = _
        VeryLongVariableNameNumberTwo _
                             ' moved down
End Sub
