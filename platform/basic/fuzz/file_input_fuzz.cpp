// A macro's run-time file input over any bytes: the file is read with
// Input #, Line Input # and Get (binary and random access, into
// strings, numbers, a Variant and a Byte array), and its fields are taken
// as the record numbers and lengths of Put and Get on a Random file of its
// own. A read or write may fail with a Basic error; nothing may fail in any
// other way, and every loop ends.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "basic/engine.h"
#include "tools/fuzz/fuzz_folder.h"

namespace {

const char* const kMacro = R"(
Function Opened(mode As String) As Integer
    Dim f As Integer
    f = FreeFile
    Select Case mode
    Case "input": Open Command$ For Input As #f
    Case "binary": Open Command$ For Binary Access Read As #f
    Case Else: Open Command$ For Random Access Read As #f Len = 24
    End Select
    Opened = f
End Function

Sub Fields()
    Dim f As Integer, a As Variant, s As String, n As Long, d As Double, k As Long
    f = Opened("input")
    Do While Not EOF(f) And k < 5000
        Input #f, a, s
        If Not EOF(f) Then Input #f, n
        If Not EOF(f) Then Input #f, d
        k = k + 1
    Loop
    Close #f
End Sub

Sub Lines()
    Dim f As Integer, s As String, k As Long
    f = Opened("input")
    Do While Not EOF(f) And k < 5000
        Line Input #f, s
        k = k + 1
    Loop
    Close #f
End Sub

Sub Binary()
    Dim f As Integer, b As Byte, i As Integer, l As Long, s As String, k As Long
    Dim bytes() As Byte
    f = Opened("binary")
    Get #f, , i
    Get #f, , l
    s = String$(7, " ")
    Get #f, , s
    If LOF(f) > 0 Then
        ReDim bytes(0 To (LOF(f) - 1) Mod 64)
        Get #f, 1, bytes
    End If
    Seek #f, 1
    Do While Not EOF(f) And k < 5000
        Get #f, , b
        k = k + 1
    Loop
    Close #f
End Sub

Sub Records()
    Dim f As Integer, v As Variant, s As String, r As Long
    f = Opened("random")
    For r = 1 To 3
        Get #f, r, v
    Next
    Get #f, 1, s
    Close #f
End Sub

Sub RecordNumbers()
    Dim f As Integer, g As Integer, r As Long, n As Long, s As String, k As Long, records As String
    f = Opened("input")
    records = Command$ & ".rec"
    g = FreeFile
    Open records For Random As #g Len = 24
    On Error Resume Next
    Do While Not EOF(f) And k < 100
        Input #f, r, n
        s = String$(Abs(n) Mod 64, "x")
        Put #g, r, s
        Get #g, r, s
        Put #g, , n
        Get #g, , s
        Seek #g, r
        Put #g, , s
        k = k + 1
    Loop
    Close #g
    Close #f
    Kill records
End Sub
)";

const char* const kReaders[] = {"Fields", "Lines", "Binary", "Records", "RecordNumbers"};
std::string filePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzzing::FuzzFolder folder("file_input_fuzz");
    filePath = folder.path() + "/input.dat";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static basic::Engine engine;
    static const bool loaded = !engine.load(kMacro, "file_input.ksm");
    if (!loaded) std::abort();  // the macro above must compile
    if (!(std::ofstream(filePath, std::ios::binary | std::ios::trunc)
          << std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    engine.setCommandLine(filePath);
    for (const char* reader : kReaders) engine.run(reader);
    return 0;
}
