// The scripts of appshot: the shared script runner (guion/guion.h) run against the real
// workstation in process, with the workstation's own actions added to its table.
//
// `{paginas}` inside a word stands for the address of the data server's story pages
// (http://127.0.0.1:<port>), known once the server runs, and `{noticia}` for the id of the newest
// of its demonstration's news items. `open` takes a path relative to the
// scratch application directory.
#pragma once

#include "guion/guion.h"

class CAdministradorGrafico;
class CHalvarinApp;
class CMultiGraphChildFrm;
class CObjetoGrafico;

namespace orv::appshot {

using orv::guion::Accion;
using orv::guion::Asentar;
using orv::guion::BuscarAccion;
using orv::guion::Contexto;
using orv::guion::Ejecutor;
using orv::guion::Entero;
using orv::guion::Linea;
using orv::guion::RegistrarAccion;
using orv::guion::RutaSalida;

// The workstation's application object of the context (null before it runs).
CHalvarinApp* App(Contexto& contexto);
// The active chart window, or null.
CMultiGraphChildFrm* MarcoActivo(Contexto& contexto);
// The chart's first price series object, or null.
CObjetoGrafico* SerieDelGrafico(CAdministradorGrafico& motor);

}  // namespace orv::appshot
