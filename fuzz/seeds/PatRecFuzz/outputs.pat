Check Time Range 9:31 9:35
SetOutput 10
$Low Scan Value LT 11
SetOutput 20
Check ValueNow NoRange 11 13
SetOutput 30
$A Scan Value GT 12
$D TimeDifference $A
Check $TimeCur EQ 93000
$P Scan PivotMin 1 $D
Calc Points / 0
