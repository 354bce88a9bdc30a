Attribute VB_Name = "mMain"
Option Explicit
DefInt I-N

' Sample module: customer list kept in memory.
Public Const APP_TITLE As String = "Sample", MAX_CUSTOMERS = 100
Private Const mcsVersion$ = "1.0"

Public Type CustomerRecord
    Id As Long
    Name As String * 40
    Balance As Currency
End Type

Public Enum CustomerKind
    ckRetail = 1
    ckWholesale
    ckInternal = &H10
End Enum

#If WIN32API Then
Public Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function GetWindowsDirectory Lib "kernel32" Alias "GetWindowsDirectoryA" (ByVal lpBuffer As String, ByVal nSize As Long) As Long
#Else
Public Declare Function GetTickCount Lib "kernel" () As Long
#End If

Public gCustomers() As CustomerRecord
Public gCount As Integer
Dim mLastError As String

Sub Main()
    Dim frm As frmMain
    Dim i
    ReDim gCustomers(1 To MAX_CUSTOMERS)
    For i = 1 To 3
        gCustomers(i).Id = i
        gCustomers(i).Name = "Customer " & CStr(i)
    Next i
    gCount = 3
    Set frm = New frmMain
    frm.Show
End Sub

Public Function FindCustomer(ByVal Id As Long, Optional ByVal Kind As CustomerKind = ckRetail) As Integer
    Dim n As Integer
    On Error GoTo FindCustomer_Error
    For n = 1 To gCount
        If gCustomers(n).Id = Id Then
            FindCustomer = n
            Exit Function
        End If
    Next n
    FindCustomer = 0
    Exit Function
FindCustomer_Error:
    mLastError = Err.Description
    FindCustomer = -1
End Function

Public Function Total$(ParamArray Amounts() As Variant)
    Dim v As Variant, sum As Double
    For Each v In Amounts
        sum = sum + v
    Next
#If DEBUGMODE Then
    Debug.Print "Total:"; sum
#End If
    Total$ = Format$(sum, "0.00")
End Function

Public Sub Describe(cust As CCustomer)
    With cust
        .Name = "Described"
        Select Case .Kind
            Case ckRetail: Debug.Print "retail"
            Case ckWholesale, ckInternal
                Debug.Print "other"
            Case Else
        End Select
    End With
End Sub
