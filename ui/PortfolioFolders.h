#pragma once
// The folder of the portfolio files ("C:/Database/TOLV" unless a test moves it) and the fixed
// files in it: the multipliers, the mirror, the backups and the snapshots.
#include "Core/Txt.h"

const char* KlxPortfolioRoot();
// null: the fixed folder again.
void KlxSetPortfolioRoot(const char* folder);

CTxt KlxPortfolioMultipliersFile();  // <root>/Multi.ini, section "Multiplier"
CTxt KlxPortfolioMirrorFile();       // <root>/Mirror.tolv
CTxt KlxPortfolioBackupFolder();     // <root>/Backup
CTxt KlxPortfolioQuotesFolder();     // <root>/Quotes
// The portfolio file's name without folder and extension ("" for an empty path).
CTxt KlxPortfolioBaseName(const char* portfolioFile);
