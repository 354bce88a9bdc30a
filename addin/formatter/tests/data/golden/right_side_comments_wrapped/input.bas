Sub Remarks()
x = 1 ' a remark long enough to need a second line at this width of sixty
VeryLongVariableNameNumberOne = VeryLongVariableNameNumberTwo ' moved down
End Sub
