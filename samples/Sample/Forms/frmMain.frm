VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Sample Customers"
   ClientHeight    =   3195
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4680
   LinkTopic       =   "Form1"
   ScaleHeight     =   3195
   ScaleWidth      =   4680
   StartUpPosition =   3  'Windows Default
   Begin VB.CommandButton cmdOK 
      Caption         =   "OK"
      Height          =   375
      Left            =   3360
      TabIndex        =   1
      Top             =   2640
      Width           =   1095
   End
   Begin VB.ListBox lstCustomers 
      Height          =   2205
      Left            =   120
      TabIndex        =   0
      Top             =   240
      Width           =   4335
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private WithEvents mCustomer As CCustomer
Private mLoaded As Boolean

Private Sub Form_Load()
    Dim i As Integer
    Set mCustomer = New CCustomer
    lstCustomers.Clear
    For i = 1 To gCount
        lstCustomers.AddItem Trim$(gCustomers(i).Name)
    Next i
    mLoaded = True
    Caption = APP_TITLE & " - " & Total(1, 2.5, 3)
End Sub

Private Sub cmdOK_Click()
    Unload Me
End Sub

Private Sub mCustomer_Changed(ByVal What As String)
    Me.Caption = "Changed: " & What
End Sub
