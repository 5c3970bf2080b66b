' A small module that vbarun runs: Sub Main is the entry point.
Option Explicit

Sub Main()
    Dim i As Long, total As Double
    Dim prices(1 To 5) As Double
    For i = 1 To 5
        prices(i) = 100 + i * 0.5
        total = total + prices(i)
    Next i
    Debug.Print "Media:"; Format(total / 5, "0.00")
    MsgBox "Hecho", vbInformation, "vbarun"
End Sub
