Private Type Record
Id As Long
AVeryLongFieldNameThatPassesTheColumn As Variant
End Type
