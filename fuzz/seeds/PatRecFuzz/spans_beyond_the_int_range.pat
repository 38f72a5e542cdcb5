Scan PivotMax 99999999Min 2Min
Scan PivotMin 2Min -9999999999Sec
