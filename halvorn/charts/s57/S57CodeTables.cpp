/*
 * Maps numeric S-57 codes to a short mnemonic and a description. The arrays are constant data in
 * ascending code order, closed by an entry with code 0 and empty texts, so a reader can walk one
 * without knowing its length. Codes do not match array positions, so an entry is found by
 * comparing codes, not by indexing. The include also matters for linkage: a namespace-level const
 * array is private to its translation unit unless an extern declaration, here from the header,
 * comes first.
 */
#include "charts/s57/S57CodeTables.h"

namespace s57tables {

// Code 255 follows 4 directly, so it sits at index 4. A new entry must go before the closing 0, or
// a walk would stop ahead of it.
const S57CodeEntry DataStructure[] = {
    {1, "CS", "Cartographic spaghetti"}, {2, "CN", "Chain-node"},         {3, "PG", "Planar graph"},
    {4, "FT", "Full topology"},          {255, "NO", "Topology not relevant"}, {0, "", ""}};

// Feature geometry tests for code 1 and marks what it builds as latitude/longitude; other codes
// share the second set of built kinds.
const S57CodeEntry CoordinateUnits[] = {
    {1, "LL", "Latitude/Longitude"}, {2, "EN", "Easting/Northing"}, {3, "UC", "Units on the chart/map"}, {0, "", ""}};

const S57CodeEntry Projection[] = {
    {1, "ALA", "Albert equal area"},   {2, "AZA", "Azimuthal equal area"},  {3, "AZD", "Azimuthal equal distance"},
    {4, "GNO", "Gnonomic"},            {5, "HOM", "Hotine oblique Mercator"}, {6, "LCC", "Lambert conformal conic"},
    {7, "LEA", "Lambert equal area"},  {8, "MER", "Mercator"},              {9, "OME", "Oblique Mercator"},
    {10, "ORT", "Orthographic"},       {11, "PST", "Polar stereo graphic"}, {12, "POL", "Polyconic"},
    {13, "TME", "Transverse Mercator"}, {14, "OST", "Oblique stereographic"}, {0, "", ""}};

// The geometry code compares these numbers directly: 110 and 120 choose the node map for a point,
// and 130 is required for an edge.
const S57CodeEntry VectorRecord[] = {
    {110, "VI", "Isolated node"}, {120, "VC", "Connected node"}, {130, "VE", "Edge"}, {140, "VF", "Face"}, {0, "", ""}};

// Feature also accepts primitive 4, for soundings, which has no entry here.
const S57CodeEntry Primitive[] = {
    {1, "P", "Point"}, {2, "L", "Line"}, {3, "A", "Area"}, {255, "N", "No spatial objects referenced"}, {0, "", ""}};

const S57CodeEntry Relationship[] = {{1, "M", "Master"}, {2, "S", "Slave"}, {3, "P", "Peer"}, {0, "", ""}};

const S57CodeEntry Topology[] = {{1, "B", "Beginning node"}, {2, "E", "End node"},        {3, "S", "Left face"},
                                 {4, "D", "Right face"},     {5, "F", "Containing face"}, {255, "N", "(Unused)"},
                                 {0, "", ""}};

// Codes 110 to 140 repeat those of VectorRecord with the same mnemonics but longer descriptions,
// so a change to one belongs in both.
const S57CodeEntry RecordName[] = {{10, "DS", "Data set general information"},
                                   {20, "DP", "Data set geographic reference"},
                                   {30, "DH", "Data set history"},
                                   {40, "DA", "Data set accuracy"},
                                   {50, "CD", "Catalogue directory"},
                                   {60, "CR", "Catalogue cross reference"},
                                   {70, "ID", "Data dictionary definition"},
                                   {80, "IO", "Data dictionary domain"},
                                   {90, "IS", "Data dictionary schema"},
                                   {100, "FE", "Feature"},
                                   {110, "VI", "Vector: Isolated node"},
                                   {120, "VC", "Vector: Connected node"},
                                   {130, "VE", "Vector: Edge"},
                                   {140, "VF", "Vector: Face"},
                                   {0, "", ""}};

// Codes are sparse, for example 2, 4, 13, so a search must be ready to reach the closing entry
// without a match.
const S57CodeEntry Attribute[] = {{2, "BCNSHP", "Beacon shape"},
                                  {4, "BOYSHP", "Buoy shape"},
                                  {13, "CATCAM", "Category of cardinal mark"},
                                  {23, "CATDPG", "Category of dumping ground"},
                                  {35, "CATLMK", "Category of landmark"},
                                  {40, "CATMOR", "Category of mooring/warping facility"},
                                  {42, "CATOBS", "Category of obstruction"},
                                  {75, "COLOUR", "Colour"},
                                  {87, "DRVAL1", "Depth range value 1"},
                                  {88, "DRVAL2", "Depth range value 2"},
                                  {102, "INFORM", "Information"},
                                  {116, "OBJNAM", "Object name"},
                                  {133, "SCAMIN", "Scale minimum"},
                                  {174, "VALDCO", "Value of depth contour"},
                                  {179, "VALSOU", "Value of sounding"},
                                  {0, "", ""}};

} // namespace s57tables
