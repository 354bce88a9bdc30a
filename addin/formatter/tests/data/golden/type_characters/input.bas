Option Explicit
Dim s$, n%, l&, f!, d#, c@
Dim names$(10), grid#(1 To 3, 1 To 3)
Const Mask& = &HFF&, Title$ = "Price: $5"
Private Declare Function GetTickCount& Lib "kernel32" ()
Enum Flags
Y = 5&
End Enum
Sub Body()
Y = 5&
End Sub
