Option Explicit

Private Type Pair
    a As Long
    b As Long
End Type

Private Sub First()

    Dim n As Long


    n = 1

    If n = 1 Then

        n = 2

    End If

    Select Case n

        Case 1

            n = 3

        Case 2

            n = 4

    End Select

End Sub

Private Sub Second()

    For n = 1 To 2

    Next

End Sub

