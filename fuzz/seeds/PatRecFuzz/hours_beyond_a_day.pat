Check Time GT 300000.5
Check Time LT 1e30
