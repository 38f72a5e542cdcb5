; breakout above the last pivot high
$Hi Scan PivotMax 2Min 2Min
Check ValueNow GT $Hi
$Dist Calc ValueNow - $Hi
$Age TimeDifferenceNow $Hi
Check $Age GE 180
