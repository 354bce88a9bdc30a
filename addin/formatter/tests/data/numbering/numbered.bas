Option Explicit
Dim Shared As Long
Sub First()
100     Dim i As Long
110     For i = 1 To 2
120         Shared = i
130     Next
End Sub
Private Function Second() As Long
140     ' comment inside
        #If DEBUG_ Then
150     Second = 1
        #End If
End Function
