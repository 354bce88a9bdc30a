Sub Numbered()
10       x = 1
20
         30 y = 2
1000     ' numbered comment
40       'tight note
     Again:
20 Again2: z = 3
End Sub
