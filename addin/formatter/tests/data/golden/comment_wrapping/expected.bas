Sub Wrapped()
    '{
    ' This paragraph is long enough that 
    ' it has to be wrapped over several 
    ' lines when the width is forty.
    '
    ' A second paragraph.
    '
    ' Pneumonoultramicroscopicsilicovolcanoconiosis 
    ' stays whole.
    '}
    ' Outside the markers this stays exactly as it was written, however long it is.
    x = 1
End Sub
