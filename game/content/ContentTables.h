#pragma once
// The item value tables, compiled from game/content/items.tsv by the build.
// Each is indexed by picture number; entry 0 is 0 and never read.

constexpr int viso_daiktu_paveiksliuku = 1080;         // number of small-item pictures
constexpr int viso_deziu_paveiksliuku = 68;            // number of box pictures
constexpr int viso_dideliu_daiktu_paveiksliuku = 105;  // number of big-item pictures

extern const int daiktu_vertes[viso_daiktu_paveiksliuku + 1];  // small-item values, lots draw from these
extern const int vertes[viso_daiktu_paveiksliuku + 1];         // the same values, read by the reveal
extern const int dideliu_daiktu_vertes[viso_dideliu_daiktu_paveiksliuku + 1];   // big-item values
extern const int dideliu_daiktu_vertes1[viso_dideliu_daiktu_paveiksliuku + 1];  // same, for the reveal
