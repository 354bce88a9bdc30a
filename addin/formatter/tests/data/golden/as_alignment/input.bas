Option Explicit
Private Type Record
Id As Long
Name        As String * 20
AVeryLongFieldNameThatPassesTheColumn As Variant
End Type
Dim x As Integer
Private Declare Function GetTickCount Lib "kernel32" () As Long
Public Function Area(ByVal w As Long) As Long
Dim total As Long
End Function
