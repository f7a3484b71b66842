#pragma once
// Code tables of the S-57 fields the cell decoding reads. Each table ends
// with an entry of code 0.

#include "charts/iso8211/Iso8211Types.h"

namespace s57tables {

extern const S57CodeEntry DataStructure[];   // DSTR
extern const S57CodeEntry CoordinateUnits[]; // COUN
extern const S57CodeEntry Projection[];      // PROJ
extern const S57CodeEntry VectorRecord[];    // RCNM of vector records
extern const S57CodeEntry Primitive[];       // PRIM
extern const S57CodeEntry Relationship[];    // RIND
extern const S57CodeEntry Topology[];        // TOPI
extern const S57CodeEntry RecordName[];      // record name mnemonics
extern const S57CodeEntry ObjectClass[];     // OBJL: acronyms, no descriptions
extern const S57CodeEntry Attribute[];       // ATTL: acronyms and names

} // namespace s57tables
