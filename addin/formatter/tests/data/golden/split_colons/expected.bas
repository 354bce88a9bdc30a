Sub Colons()
       a = 1
       b = 2
       c = 3
       x = Mid$(s, 1, 2)
       t = "a:b"
       Call f(x, y:=2)
       If a = 1 Then b = 2: c = 3 Else d = 4: e = 5
10     If a Then b = 1: c = 2
   Again: If b Then a = 0: b = 0
   Done:
   Retry:
       a = a + 1
       b = b
       Rem note: not a statement
       a = 2
       Rem note: still a note
       a = 3
       If b Then c = 1: d = 2
       If a Then
           a = 5
       Else
           a = 4
       End If
End Sub
