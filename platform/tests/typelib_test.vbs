' A scripting client of the module libraries: classes created by their
' program identifiers, API called through IDispatch with the result as the
' return value, r = o.API(command, param, list).
'
' The script host ends with 0 after a run-time error, so errors are resumed
' and every step is checked here; each failure ends the script with the
' step's number. A step sets ok only when its check could be evaluated: a
' result the language cannot compare leaves ok False.
Option Explicit
On Error Resume Next

Dim failed, ok, o, r, results
failed = 0

Sub Report(stepNumber, what)
    If Not ok And failed = 0 Then
        WScript.Echo "FAILED step " & stepNumber & ": " & what & " (error " & Err.Number & ")"
        failed = stepNumber
    End If
    ok = False
    Err.Clear
End Sub

ok = False

' The cipher object: before its initialisation it refuses the module path
' (result 0) but hands out its result list, the same one each time.
Set o = CreateObject("Cipher.CipherObject.1")
ok = (Err.Number = 0 And IsObject(o))
Report 10, "CreateObject(""Cipher.CipherObject.1"")"
r = o.API(60, 0, 0)
ok = (Err.Number = 0 And r = 0)
Report 11, "r = o.API(60, 0, 0) before initialisation is 0"
results = o.API(1, 0, 0)
ok = (Err.Number = 0 And results <> 0)
Report 12, "o.API(1, 0, 0) is the result list's address"
r = o.API(1, 0, 0)
ok = (Err.Number = 0 And r = results And VarType(r) = vbLong)
Report 13, "the result list's address again, as a Long"
r = o.API(10, 0, 0)
ok = (Err.Number = 0 And r = 0)
Report 14, "o.API(10, 0, 0): initialisation answers 0"
r = o.API(60, 0, 0)
ok = (Err.Number = 0 And r = 0)
Report 15, "r = o.API(60, 0, 0): the module path answers 0"
r = o.API(11, 0, 0)
ok = (Err.Number = 0 And r = 0)
Report 16, "o.API(11, 0, 0): exit"

' What the interface does not have: no other member, no call with an
' argument missing.
r = o.Other(1)
ok = (Err.Number = 438)
Report 20, "o.Other(1) is refused with 438"
r = o.API(1, 0)
ok = (Err.Number = 450 Or Err.Number = 449)
Report 21, "o.API(1, 0) is refused"
Set o = Nothing

' The test module's recorder by its version-independent identifier: after
' its initialisation it answers other commands with the code set for them.
Set o = CreateObject("Testmod.TestmodRecorderObject")
ok = (Err.Number = 0 And IsObject(o))
Report 30, "CreateObject(""Testmod.TestmodRecorderObject"")"
r = o.API(10, 0, 0)
ok = (Err.Number = 0 And r = 0)
Report 31, "recorder initialisation answers 0"
r = o.API(4242, 17, 0)
ok = (Err.Number = 0 And r = 0)
Report 32, "recorder command answers its code 0"
Set o = Nothing

Set o = CreateObject("No.SuchObject.1")
ok = (Err.Number <> 0)
Report 40, "an unknown program identifier is refused"

If failed = 0 Then WScript.Echo "scripting client: all checks passed"
WScript.Quit failed
