Sub Main()
    Dim d As Long
    Debug.Print "antes"
    Debug.Print 10 / d
End Sub
