Attribute VB_Name = "mUse"
Option Explicit

Public Type TPoint
    X As Long
    Y As Long
End Type

Sub Main()
    Dim g As New Gauge
    Dim t As TPoint
    g.Value = 3
    t.X = g.Value
    Unknown.Thing = 1
Retry:
    GoTo Retry
End Sub
