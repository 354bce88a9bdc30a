Private Type Record
    Id                  As Long
    AVeryLongFieldNameThatPassesTheColumn _
                        As Variant
End Type
