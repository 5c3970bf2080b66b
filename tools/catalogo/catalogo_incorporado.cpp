/*
 * Builds the catalog of built-in calculations by joining what the classes report about themselves
 * with the Spanish text tables, and saves it to disk. Writing starts by building, and building
 * registers the libraries first, then walks the table of calculation types and makes one item for
 * each type that can be constructed. The line count comes from a live object, the parameters from
 * the class's registration, and names and limits from the vocabulary. A mismatch between these
 * sources stops the build with a reason that travels up through `error`.
 */
#include "catalogo_incorporado.h"

#include "base/fields.h"
#include "base/paths.h"
#include "charts/clasescalculo.h"
#include "indicators1/registro.h"
#include "indicators2/registro.h"
#include "indicators3/registro.h"
#include "indicators4/registro.h"
#include "studies1/registro.h"
#include "symbols/simbolos.h"
#include "tools1/registro.h"
#include "yrbcore/tipos.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace orv::catalogo {

namespace {

// Colours of the main lines, in line order (COLORREF 0x00BBGGRR), and of the band lines.
constexpr DWORD kColores[] = {0x0000FF, 0xFF0000, 0x008000, 0x0080FF, 0xFF00FF,
                              0x808000, 0x000080, 0x800080, 0x008080, 0x404040};
constexpr DWORD kColorBanda = 0x808080;

// The representation the chart draws an item's output lines in: the volume as strokes from the base
// level, the parabolic SAR as its dots; every other line as a line.
std::int32_t RepresentacionDeLineas(long id) {
  switch (id) {
    case 11: return 6;   // "Vol": volume strokes
    case 115: return 7;  // "Parabólico SAR": the parabolic drawing
    default: return 0;
  }
}

tagPARAMETRO Parametro(const char* nombre, const char* descripcion, BYTE des, BYTE tipo, double valor, double inferior,
                       double superior) {
  // Original, Actual and Predeterminado start out equal, so a new item carries its default as its
  // current value.
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.SetDescripcion(descripcion);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Original = valor;
  p.Actual = valor;
  p.Predeterminado = valor;
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

// Matches the registered name exactly, case included, and gives null when there is no entry. The
// pointer leads into the vocabulary table itself.
const tagVOCABLO* Vocablo(const char* registro) {
  for (const tagVOCABLO& v : Vocabulario())
    if (std::strcmp(v.pszRegistro, registro) == 0) return &v;
  return nullptr;
}

const tagDESCRIPCION_ITEM* Descripcion(long id) {
  for (const tagDESCRIPCION_ITEM& d : Descripciones())
    if (d.lId == id) return &d;
  return nullptr;
}

// The number of output lines of a class, from an object made on stand-in inputs.
int LineasDeClase(long id) {
  // The sources, the provider list and the symbol are declared before the object, so they are
  // destroyed after it and its pointers stay valid throughout its life. If the factory makes
  // nothing the answer is -1, which the caller refuses along with 0.
  CFuenteDatos a, b;
  CArray<tagPROVEEDOR> proveedores;
  proveedores.Add(tagPROVEEDOR{&a, 1});
  proveedores.Add(tagPROVEEDOR{&b, 1});
  tagSIMBOLO simbolo{};
  tagARGS_FABRICA args;
  args.pFuente = &a;
  args.pProveedores = &proveedores;
  args.pSimbolo = &simbolo;
  std::unique_ptr<CFuenteDatos> objeto(CrearCalculoIncorporado(id, args));
  return objeto ? objeto->GetTotalLineas() : -1;
}

// Checks the whole description before the single Add at the end, so a refused item leaves the
// catalog as it was. The list is filled in a fixed order: sources, class parameters, output lines.
BOOL Item(CAdmCatalogo& catalogo, const tagTIPO_CALCULO& t, std::string& error) {
  const long id = t.lTipo;
  auto fallo = [&](const std::string& texto) {
    error = "id " + std::to_string(id) + " (" + t.pszNombre + "): " + texto;
    return FALSE;
  };
  const tagDESCRIPCION_ITEM* d = Descripcion(id);
  if (d == nullptr) return fallo("sin nombre ni descripción en el catálogo");
  const int lineas = LineasDeClase(id);
  if (lineas < 1) return fallo("la clase no tiene líneas");

  std::vector<tagPARAMETRO> parametros;
  parametros.push_back(Parametro("Fuente Base", "La fuente base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0, 0, 0));
  if (t.nConstruccion == CONSTRUCCION_PROVEEDORES)
    parametros.push_back(
        Parametro("Segunda Fuente", "La segunda fuente", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0, 0, 0));
  std::vector<const tagVOCABLO*> bandas;
  for (const tagPARAMETRO_CALCULO& p : GetParametrosCalculo(id)) {
    const tagVOCABLO* v = Vocablo(p.pszNombre);
    if (v == nullptr) return fallo(std::string("parámetro sin nombre en el catálogo «") + p.pszNombre + "»");
    // A price entry in the vocabulary wins; otherwise the class's own bReal decides between double
    // and long, whatever numeric type the vocabulary gives.
    const BYTE tipo = v->nTipo == PARAM_TIPO_PRICE ? PARAM_TIPO_PRICE : (p.bReal ? PARAM_TIPO_DOUBLE : PARAM_TIPO_LONG);
    parametros.push_back(Parametro(v->pszNombre, v->pszDescripcion, PARAM_DES_ENTRADA, tipo, p.dDefecto, v->dInferior,
                                   v->dSuperior));
    // Bands are kept in parameter order, and the band lines below are named in that same order.
    if (v->bBanda) bandas.push_back(v);
  }
  const int principales = lineas - static_cast<int>(bandas.size());
  if (principales < 1) return fallo("más bandas que líneas");
  if (!d->lineas.empty() && static_cast<int>(d->lineas.size()) != principales)
    return fallo("los nombres de las líneas no son " + std::to_string(principales));
  for (int i = 0; i < lineas; ++i) {
    CString nombre;
    if (i >= principales) {
      // "Banda superior" -> "Línea banda superior": a name apart from its level's.
      CString banda = bandas[static_cast<std::size_t>(i - principales)]->pszNombre;
      nombre = "Línea " + banda.Left(1).MakeLower() + banda.Mid(1);
    } else if (!d->lineas.empty()) {
      nombre = d->lineas[static_cast<std::size_t>(i)];
    } else if (principales == 1) {
      // The line shows as its item does, in the user's words: "Media Móvil Simple", not the
      // class's name string ("AvSimple").
      nombre = d->pszNombre;
    } else {
      nombre.Format("Línea %d", i + 1);
    }
    tagPARAMETRO linea = Parametro(nombre, nombre, PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, 0, 0, 0);
    // The ten colours repeat by line number, so an eleventh main line would be drawn in the first
    // colour again.
    linea.Color = i >= principales ? kColorBanda : kColores[i % std::size(kColores)];
    linea.Representacion = RepresentacionDeLineas(id);
    parametros.push_back(linea);
  }
  // Compares every pair once, ignoring case, over inputs and output lines together, since a lookup
  // by name could not tell two equal ones apart.
  for (std::size_t i = 0; i < parametros.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (orv::EqualsNoCase(parametros[i].GetNombre().View(), parametros[j].GetNombre().View()))
        return fallo("dos parámetros se llaman «" + std::string(parametros[i].GetNombre().View()) + "»");

  tagITEMCATALOGO item{};
  item.Id = static_cast<std::int32_t>(id);
  orv::SetTextField(item.Codigo, t.pszNombre);
  orv::SetTextField(item.Nombre, d->pszNombre);
  orv::SetTextField(item.Descripcion, d->pszDescripcion);
  orv::SetTextField(item.Vendor, kFabricante);
  item.Tipo = ITEM_TIPO_INDICADOR;
  item.Owner = 0;
  item.Window = d->nWindow;
  item.Escala = 1;
  item.NumeroParametros = static_cast<std::int32_t>(parametros.size());
  item.ParamSalida = lineas;
  // What is not an output line counts as input, sources included: one source, two class parameters
  // and one line give 4 parameters, 1 output and 3 inputs.
  item.ParamEntrada = item.NumeroParametros - lineas;
  if (catalogo.Add(item, parametros.data()) != 1) return fallo("el catálogo no lo admite");
  return TRUE;
}

}  // namespace

void RegistrarLibrerias() {
  orv::RegistrarClases_studies1();
  orv::RegistrarClases_tools1();
  orv::RegistrarClases_indicators4();
  orv::RegistrarClases_indicators3();
  orv::RegistrarClases_indicators1();
  orv::RegistrarClases_indicators2();
}

BOOL ConstruirCatalogo(CAdmCatalogo& catalogo, std::string& error) {
  // Registration goes first because each item needs its class's factory and parameter list.
  RegistrarLibrerias();
  for (const tagTIPO_CALCULO& t : GetTablaTiposCalculo()) {
    if (t.nConstruccion == CONSTRUCCION_NINGUNA) continue;
    // Stops at the first class that fails. Items added before it stay in the catalog, so after
    // FALSE the catalog is incomplete and not to be used.
    if (!Item(catalogo, t, error)) return FALSE;
  }
  return TRUE;
}

// Nothing is saved unless the whole catalog was built.
BOOL EscribirCatalogo(const std::string& carpeta, std::string& error) {
  CAdmCatalogo catalogo;
  if (!ConstruirCatalogo(catalogo, error)) return FALSE;
  std::string destino = carpeta;
  // Both "out" and "out/" give "out/Catalogo.dat"; an empty folder gets no slash, which keeps the
  // path relative to the current directory instead of the root.
  if (!destino.empty() && destino.back() != '/') destino.push_back('/');
  destino += "Catalogo.dat";
  if (!catalogo.Save(destino.c_str())) {
    error = "no se ha podido escribir " + destino;
    return FALSE;
  }
  return TRUE;
}

}  // namespace orv::catalogo
