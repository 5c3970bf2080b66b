// What the charts library registers with the chart engine when the program starts: the source
// creator of every chart engine (CCreadorFuentes) and, until the object libraries register the
// real classes, the stand-in chart objects (a price series, an indicator line and a two-point
// line, under their type codes, the roles price series and indicator line and drawing tool 11; a
// real class registered before or after wins), with the catalog look-up that lets the series and
// indicator stand-ins name a user calculation's project in what they store.
#pragma once

namespace orv {

// Called once by the program's start-up; calling it again changes nothing.
void RegistrarObjetos_charts();

}  // namespace orv
