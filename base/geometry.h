#pragma once
// Positions and alignment shared by the controls and the layout arithmetic that is tested apart
// from any window. Windows-free.

// Where a control sits in its parent: along an edge (taking the parent's whole width or height
// there) or filling what the edge-aligned controls leave.
enum class Alignment { None, Top, Bottom, Left, Right, Client };
