// The code the program writes into user projects: the kind's class template, the "UserConstants"
// module of the catalog's user items, and the code sections between marker lines.
//
// Markers are whole lines (blanks around them aside) found once each, the opening one first, both
// in the section's place: the module's declarations for module-level sections, the section's
// procedure for the others. When they are damaged (one missing, repeated, swapped, moved out of
// place) the section is neither read nor rewritten, and the user is told which section it is: a
// rewrite between the wrong lines would delete the user's code.
#include <string>
#include <string_view>
#include <vector>

#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "vba/vba.h"
#include "vba/vbe.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"
#include "yrbcore/parametros.h"

using orv::vba::CodeModule;
using orv::vba::ComponentType;
using orv::vba::VBComponent;
using orv::vba::VbeError;

namespace {

// The text of a line without the blanks (spaces, tabs) and line ends around it.
std::string_view SinBlancos(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return s;
}

bool CaracterDePalabra(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// The words of a line's code (before a comment), lower case, up to `maximo` of them; the
// punctuation between them is skipped.
std::vector<std::string> Palabras(std::string_view linea) {
  std::vector<std::string> palabras;
  std::string actual;
  bool enCadena = false;
  for (char c : linea) {
    if (enCadena) {
      if (c == '"') enCadena = false;
      continue;
    }
    if (c == '\'') break;
    if (c == '"') {
      enCadena = true;
      if (!actual.empty()) palabras.push_back(std::move(actual)), actual.clear();
      palabras.emplace_back("\"");
      continue;
    }
    if (CaracterDePalabra(static_cast<unsigned char>(c))) {
      actual += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
      if (!actual.empty()) palabras.push_back(std::move(actual)), actual.clear();
      if (c != ' ' && c != '\t') palabras.emplace_back(1, c);
    }
  }
  if (!actual.empty()) palabras.push_back(std::move(actual));
  // "Rem" comments.
  for (std::size_t i = 0; i < palabras.size(); ++i)
    if (palabras[i] == "rem") {
      palabras.resize(i);
      break;
    }
  return palabras;
}

CString Formato(const char* formato, const char* a) {
  CString s;
  s.Format(formato, a);
  return s;
}

CString Formato(const char* formato, const char* a, const char* b) {
  CString s;
  s.Format(formato, a, b);
  return s;
}

void GenerarEnumConstantes(CAdmCatalogo& catalogo, const char* nombre, char tipo, CStringArray& lineas) {
  lineas.Add(CString("Enum ") + nombre);
  CDWordArray ids;
  catalogo.GetItemIDs(ids, tipo);
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    const long id = static_cast<long>(ids[i]);
    const tagITEMCATALOGO* item = catalogo.GetItemFromId(id);
    if (!item || item->Owner != 1) continue;
    CString linea;
    linea.Format("\t%s = %ld'\t%s", static_cast<const char*>(orv::GetTextField(item->Codigo)), id * 1000,
                 static_cast<const char*>(orv::GetTextField(item->Nombre)));
    lineas.Add(linea);
  }
  lineas.Add("End Enum");
}

CString MensajeMarcasDanadas(const tagSECCION_VBA& seccion) {
  CString texto;
  texto.Format(
      "Las marcas de la sección \"%s\" no están completas o no están en su sitio.\nNo se ha leído ni modificado "
      "el código de la sección.",
      static_cast<const char*>(seccion.strMarcaInicio));
  return texto;
}

}  // namespace

// ---- Template ---------------------------------------------------------------------------------

CString GenerarPlantilla(int tipo) {
  CString texto = "Option Explicit\n";
  const char* a = ClaseTipoProyecto(tipo);
  const char* e = InterfazTipoProyecto(tipo);
  if (tipo >= kTipoSistema && tipo <= kTipoEstudio) {
    texto += Formato("Public APP As %s\nImplements %s\n", a, e);
    texto += Formato("Public Sub %s_OnInitCalculate()\nWith App\nEnd With\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnCalculateBar(ByVal Bar As Long)\nWith App\nEnd With\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n", e);
    texto += Formato(
        "Public Sub %s_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n\tDim i As Long\n\ti = "
        "APP.StartBar\n\tif StartBar > i then\n\t\ti=StartBar\n\tend if\n\tWhile Not APP.ShouldTerminate And i <= "
        "FinalBar\n\t\tAPP.CurrentBar = i\n\t\t%s_OnCalculateBar i\n\t\ti = i + 1\n\tWend\nEnd Sub\n",
        e, e);
    texto += Formato(
        "Private Sub %sInstance_OnConnection(ByVal Application As %s, ByVal MTDllInst As Object, Custom() As "
        "Variant)\n\tSet APP = Application\nEnd Sub\n",
        a, a);
    texto += Formato("Private Sub %sInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n", a);
  } else if (tipo == kTipoTabla) {
    texto += Formato("Public APP As %s\nImplements %s\n", a, e);
    texto += Formato(
        "Private Sub %s_OnTableInitialized()\nAPP.Initialized = False\nWith APP\nEnd With\nAPP.Initialized = "
        "True\nEnd Sub\n",
        e);
    texto += Formato(
        "Private Sub %s_OnAnyChange()\nIf Not APP.Initialized Then\n\tExit Sub\nEnd If\nWith APP\nEnd With\nEnd "
        "Sub\n",
        e);
    texto += Formato(
        "Private Sub %s_OnCellChanged(ByVal x As Long, ByVal y As Long, ByVal NewValue As Variant, ByVal OldValue "
        "As Variant)\nIf Not APP.Initialized Then\n\tExit Sub\nEnd If\nWith APP\nEnd With\nEnd Sub\n",
        e);
    texto += Formato("Private Sub %s_OnError(ByVal ErrorNumber As Long, ByVal Description As String)\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n", e);
    texto += Formato(
        "Private Sub %sInstance_OnConnection(ByVal Application As %s, ByVal MTDllInst As Object, Custom() As "
        "Variant)\n\tSet APP = Application\nEnd Sub\n",
        a, a);
    texto += Formato("Private Sub %sInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n", a);
  }
  return texto;
}

void CProyectoVba::EscribirPlantilla() {
  if (!ComponenteEnProyecto(m_pDisenador)) return;
  m_pDisenador->CodeModule().AddFromString(GenerarPlantilla(m_nTipo).View());
}

// ---- UserConstants ----------------------------------------------------------------------------

void GenerarLineasConstantes(CAdmCatalogo* catalogo, CStringArray* lineas) {
  lineas->Add("Option Explicit");
  lineas->Add("Option Base 1");
  lineas->Add("");
  if (catalogo) {
    struct Enum {
      const char* nombre;
      char tipo;
      bool lineaDespues;
    };
    static constexpr Enum kEnums[] = {{"StrategyConstants", static_cast<char>(ITEM_TIPO_SISTEMA), true},
                                      {"IndicatorConstants", static_cast<char>(ITEM_TIPO_INDICADOR), true},
                                      {"PaintbarConstants", static_cast<char>(ITEM_TIPO_PAINTBAR), false}};
    for (const Enum& e : kEnums) {
      CStringArray enumeracion;
      GenerarEnumConstantes(*catalogo, e.nombre, e.tipo, enumeracion);
      if (enumeracion.GetSize() <= 2) continue;  // an empty Enum is left out
      for (INT_PTR i = 0; i < enumeracion.GetSize(); ++i) lineas->Add(enumeracion[i]);
      if (e.lineaDespues) lineas->Add("");
    }
  }
  lineas->Add("");
}

int CProyectoVba::CrearModuloConstantes(CString nombre) {
  if (!ProyectoEnVbe()) return 0;
  CServiciosVba* servicios = GetServiciosVba();
  CStringArray lineas;
  GenerarLineasConstantes(servicios ? servicios->GetCatalogo() : nullptr, &lineas);
  VBComponent* modulo = nullptr;
  try {
    modulo = &m_pProyecto->VBComponents().Add(ComponentType::ClassModule);
    modulo->SetName(nombre.View());
  } catch (const VbeError&) {
    if (modulo) {
      try {
        m_pProyecto->VBComponents().Remove(*modulo);
      } catch (const VbeError&) {}
    }
    return 0;
  }
  std::vector<std::string> texto;
  texto.reserve(static_cast<std::size_t>(lineas.GetSize()));
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) texto.push_back(lineas[i].Str());
  modulo->CodeModule().SetLines(std::move(texto));
  m_pConstantes = modulo;
  return 1;
}

void CProyectoVba::GenerarConstantes(BOOL mostrar) {
  CServiciosVba* servicios = GetServiciosVba();
  if (!servicios || !ComponenteEnProyecto(m_pConstantes)) return;
  servicios->GetVbe().SetVisible(false);
  try {
    m_pProyecto->VBComponents().Remove(*m_pConstantes);
  } catch (const VbeError&) {
    // A locked project keeps its module as it is.
    return;
  }
  m_pConstantes = nullptr;
  CrearModuloConstantes("UserConstants");
  if (mostrar && m_pDisenador) MostrarCodigo();
}

// ---- Sections ---------------------------------------------------------------------------------

void CProyectoVba::CrearSeccionesDiseno() {
  if (m_nTipo == kTipoTabla) return;
  for (int id : {kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv, kSeccionParametrosPdv}) {
    tagSECCION_VBA seccion = SeccionVba(id);
    if (id == kSeccionInicializacionesPdv) seccion.lineas.Add("\t.StartBar = 0");
    SetSeccion(seccion);
  }
}

void CProyectoVba::CrearSeccionesParametros() {
  SetSeccion(SeccionVba(kSeccionParametros));
  SetSeccion(SeccionVba(kSeccionInicializacionParametros));
}

VBComponent* CProyectoVba::GetComponenteSeccion(int id) const {
  switch (id) {
    case kSeccionDeclaracionesPdv:
    case kSeccionInicializacionesPdv:
    case kSeccionCodigoPdv:
    case kSeccionParametrosPdv:
    case kSeccionParametros:
    case kSeccionInicializacionParametros: return ComponenteEnProyecto(m_pDisenador) ? m_pDisenador : nullptr;
    default: return nullptr;
  }
}

void CProyectoVba::GuardarSeccion(const tagSECCION_VBA& seccion) {
  m_bSeccionesCambiadas = 1;
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i)
    if (m_secciones[i].nId == seccion.nId) {
      m_secciones[i] = seccion;
      return;
    }
  m_secciones.Add(seccion);
}

void CProyectoVba::SetSeccion(const tagSECCION_VBA& seccion) {
  GuardarSeccion(seccion);
  VBComponent* componente = GetComponenteSeccion(seccion.nId);
  if (!componente) return;
  tagREGION_SECCION region;
  if (BuscarMarcas(componente, seccion, &region) != 0) return;  // there (or damaged: left alone)
  InsertarMarcas(componente->CodeModule(), seccion);
}

// The name of the procedure a section lies in (empty for module-level sections).
static CString ProcedimientoSeccion(int id, int tipo) {
  const char* e = InterfazTipoProyecto(tipo);
  CString nombre;
  if (id == kSeccionInicializacionesPdv)
    nombre.Format("%s_OnInitCalculate", e);
  else if (id == kSeccionCodigoPdv)
    nombre.Format("%s_OnCalculateBar", e);
  else if (id == kSeccionInicializacionParametros)
    nombre.Format("%s_OnSetParameters", e);
  return nombre;
}

void CProyectoVba::InsertarMarcas(CodeModule& modulo, const tagSECCION_VBA& seccion) {
  try {
    switch (seccion.nId) {
      case kSeccionDeclaracionesPdv:
      case kSeccionParametrosPdv:
      case kSeccionParametros:
        modulo.InsertLines(1, seccion.strMarcaInicio.View());
        modulo.InsertLines(2, seccion.strMarcaFin.View());
        break;
      case kSeccionInicializacionesPdv: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 2, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 3, seccion.lineas.GetSize() > 0 ? seccion.lineas[0].View() : std::string_view());
        modulo.InsertLines(l + 4, seccion.strMarcaFin.View());
        break;
      }
      case kSeccionCodigoPdv: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 2, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 3, seccion.strMarcaFin.View());
        break;
      }
      case kSeccionInicializacionParametros: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 1, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 2, seccion.strMarcaFin.View());
        break;
      }
      default: break;
    }
  } catch (const VbeError&) {
    // The procedure is not in the module (or the project is locked): no markers.
  }
}

int CProyectoVba::BuscarMarcas(VBComponent* componente, const tagSECCION_VBA& seccion, tagREGION_SECCION* region) {
  if (!componente || !ComponenteEnProyecto(componente)) {
    AfxMessageBox("No se encontró el módulo de código.\n¿Está cargado el proyecto VBA?", MB_OK);
    return 0;
  }
  const CodeModule& modulo = componente->CodeModule();
  const std::vector<std::string>& lineas = modulo.AllLines();
  int inicio = 0, fin = 0, nInicios = 0, nFines = 0;
  const std::string_view marcaInicio = SinBlancos(seccion.strMarcaInicio.View());
  const std::string_view marcaFin = SinBlancos(seccion.strMarcaFin.View());
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    const std::string_view l = SinBlancos(lineas[i]);
    if (l == marcaInicio) {
      ++nInicios;
      inicio = static_cast<int>(i) + 1;
    } else if (l == marcaFin) {
      ++nFines;
      fin = static_cast<int>(i) + 1;
    }
  }
  if (nInicios == 0 && nFines == 0) return 0;
  bool bien = nInicios == 1 && nFines == 1 && inicio < fin;
  if (bien) {
    // Both in the section's place: inside the body of the section's procedure, or outside every
    // procedure for module-level sections.
    std::string fuente;
    for (const std::string& l : lineas) fuente.append(l).push_back('\n');
    const std::vector<orv::vba::ProcedureOutline> procedimientos = orv::vba::Outline(fuente);
    const auto procedimientoDe = [&](int linea) -> std::string {
      for (const orv::vba::ProcedureOutline& p : procedimientos) {
        const int ultima = p.endLine > 0 ? p.endLine : static_cast<int>(lineas.size());
        if (linea >= p.bodyLine && linea <= ultima) return p.name;
      }
      return {};
    };
    const std::string procInicio = procedimientoDe(inicio);
    const std::string procFin = procedimientoDe(fin);
    const CString esperado = seccion.bEnProcedimiento ? ProcedimientoSeccion(seccion.nId, m_nTipo) : CString();
    bien = procInicio == procFin && CString(procInicio).CompareNoCase(esperado) == 0;
  }
  if (!bien) {
    AfxMessageBox(MensajeMarcasDanadas(seccion), MB_OK | MB_ICONEXCLAMATION);
    return -1;
  }
  if (region) {
    region->nLineaInicio = inicio;
    region->nLineaFin = fin;
    region->pModulo = &componente->CodeModule();
  }
  return 1;
}

void CProyectoVba::GetSeccion(tagSECCION_VBA* seccion) {
  if (!seccion) return;
  VBComponent* componente = GetComponenteSeccion(seccion->nId);
  if (!componente) {
    AfxMessageBox("No se encontró el componente.", MB_OK);
    return;
  }
  tagREGION_SECCION region;
  if (BuscarMarcas(componente, *seccion, &region) != 1) return;
  // Every line between the markers, empty ones included, without its line end.
  const std::vector<std::string>& lineas = region.pModulo->AllLines();
  for (int l = region.nLineaInicio + 1; l < region.nLineaFin; ++l)
    seccion->lineas.Add(CString(lineas[static_cast<std::size_t>(l - 1)]));
}

void IndentarLineas(const CStringArray& lineas, CStringArray* resultado) {
  int nivel = 0;
  const auto tabs = [](int n) { return n > 0 ? CString('\t', n) : CString(); };
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) {
    const CString& linea = lineas[i];
    const std::vector<std::string> p = Palabras(linea.View());
    const std::string primera = p.empty() ? std::string() : p.front();
    int sangria;
    if (primera == "else" || primera == "elseif") {
      sangria = 1 + (nivel - 1);
    } else if (primera == "endif" || primera == "wend" || primera == "next" ||
               (primera == "end" && p.size() > 1 && p[1] == "if")) {
      --nivel;
      sangria = 1 + nivel;
    } else if (primera == "if") {
      // A block If ends its line with Then; a one-line If (If x Then y) opens nothing.
      sangria = 1 + nivel;
      if (p.back() == "then") ++nivel;
    } else if (primera == "while" || primera == "for") {
      sangria = 1 + nivel;
      ++nivel;
    } else {
      sangria = 1 + nivel;
    }
    resultado->Add(tabs(sangria) + linea);
  }
}

void CProyectoVba::ReemplazarLineas(const tagSECCION_VBA& seccion, const tagREGION_SECCION& region) {
  CodeModule& modulo = *region.pModulo;
  const int n = region.nLineaFin - region.nLineaInicio - 1;
  if (n > 0) modulo.DeleteLines(region.nLineaInicio + 1, n);
  if (!seccion.bEnProcedimiento) {
    CString texto;
    for (INT_PTR i = 0; i < seccion.lineas.GetSize(); ++i) {
      if (i > 0) texto += "\n";
      texto += seccion.lineas[i];
    }
    if (!texto.IsEmpty()) modulo.InsertLines(region.nLineaInicio + 1, texto.View());
  } else {
    CStringArray indentadas;
    IndentarLineas(seccion.lineas, &indentadas);
    for (INT_PTR i = 0; i < indentadas.GetSize(); ++i)
      modulo.InsertLines(region.nLineaInicio + 1 + static_cast<int>(i), indentadas[i].View());
  }
}

int CProyectoVba::ActualizarSecciones() {
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i) {
    const tagSECCION_VBA& seccion = m_secciones[i];
    VBComponent* componente = GetComponenteSeccion(seccion.nId);
    if (!componente) continue;
    tagREGION_SECCION region;
    if (BuscarMarcas(componente, seccion, &region) != 1) continue;
    try {
      ReemplazarLineas(seccion, region);
    } catch (const VbeError& e) {
      // The editor refuses every change to a protected project before making any.
      if (e.number == orv::vba::kVbeProjectLocked)
        AfxMessageBox("Este proyecto está protegido. No puede ser modificado.", MB_OK);
      else
        AfxMessageBox(e.description.c_str(), MB_OK);
      break;
    }
  }
  return static_cast<int>(m_secciones.GetSize());
}

void CProyectoVba::GetDeclaraciones(CStringArray* lineas) const {
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i) {
    const tagSECCION_VBA& seccion = m_secciones[i];
    if (seccion.nId != kSeccionParametrosPdv && seccion.nId != kSeccionParametros) continue;
    for (INT_PTR j = 0; j < seccion.lineas.GetSize(); ++j) lineas->Add(seccion.lineas[j]);
  }
}

void CProyectoVba::GenerarParametros(tagSECCION_VBA* seccion) {
  if (!seccion) return;
  CStringArray declaraciones;
  GetDeclaraciones(&declaraciones);
  // A declaration the parser refuses stops the list there; the catalog registration of the
  // build reports it.
  CParametros parametros(1);
  ParsearDeclaraciones(declaraciones, &parametros);
  for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
    CString linea;
    linea.Format("%s = ParamList(%d)", static_cast<const char*>(parametros[i].GetNombre()), static_cast<int>(i + 1));
    seccion->lineas.Add(linea);
  }
}
