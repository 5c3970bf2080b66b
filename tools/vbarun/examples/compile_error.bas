Option Explicit
Sub Main()
    total = 1
End Sub
