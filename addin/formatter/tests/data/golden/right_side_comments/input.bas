Sub Remarks()
x = 1 ' short
s = "it's not a comment" & t   ' the quote in the literal is text
VeryLongVariableNameNumberOne = VeryLongVariableNameNumberTwo ' beyond the column
Rem it's a Rem line
Debug.Print x    'tight
End Sub
