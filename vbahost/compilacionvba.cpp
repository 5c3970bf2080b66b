/*
 * Turns a user project file into a registered library and then into a catalog entry.
 * CompilarProyectoVba opens the file in a Vbe of its own, finds its kind and its designer,
 * compiles it and fills a tagPROYECTO_COMPILADO; AnadirItemUsuario takes that record and builds
 * the catalog item and its parameters. The kind number that links the two steps is an index into
 * kTipos, so the compilation has to succeed first. SolicitarCalculoConValor stands apart and
 * requests a calculation with one value.
 */
#include "vbahost/compilacionvba.h"

#include <string>

#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "vba/vbe.h"
#include "yrbcore/parametros.h"

namespace {

// The kinds: type library, designer class and the editor's designer index.
struct tagTIPO_PROYECTO {
  const char* referencia;
  const char* disenador;
  int nIndice;
  BYTE nTipoItem;
};

// The position in this table is the kind number stored in nTipo, so reordering the rows changes
// the meaning of every 0 to 3 in use.
constexpr tagTIPO_PROYECTO kTipos[] = {
    {"SysUserLib", "thisSystem", 1, ITEM_TIPO_SISTEMA},
    {"OscUserLib", "thisIndicator", 2, ITEM_TIPO_INDICADOR},
    {"DrwUserLib", "thisStudy", 3, ITEM_TIPO_PAINTBAR},
    {"TabUserLib", "thisTable", 4, ITEM_TIPO_MACROTABLA},
};

std::string Mayusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string NombreFichero(const std::string& ruta) {
  const std::size_t barra = ruta.find_last_of("/\\");
  return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

}  // namespace

// The outer loop runs over the references, so the project's order decides, not the table's:
// {"TabUserLib", "SysUserLib"} gives 3. Swapping the loops would give 0.
int TipoProyectoVba(const std::vector<std::string>& referencias) {
  for (const std::string& r : referencias)
    for (int t = 0; t < 4; ++t)
      if (r == kTipos[t].referencia) return t;
  return -1;
}

bool CompilarProyectoVba(const CString& rutaVba, const CString& carpeta, tagPROYECTO_COMPILADO& proyecto,
                         CString& error) {
  using namespace orv::vba;
  const std::string ruta(rutaVba.View());
  Vbe vbe;
  for (const tagTIPO_PROYECTO& t : kTipos) vbe.RegisterDesigner(t.nIndice, {t.disenador, t.referencia});
  vbe.SetCompiler(orv::com::CompileUserProject);
  try {
    VBProject& p = vbe.VBProjects().Open(ruta);
    std::vector<std::string> referencias;
    // The collections of the project count from 1, hence the loops from 1 to Count inclusive.
    for (int i = 1; i <= p.References().Count(); ++i) referencias.push_back(p.References().Item(i).Name());
    const int tipo = TipoProyectoVba(referencias);
    if (tipo < 0) {
      error = CString(("El proyecto " + p.Name() + " no es de ningún tipo de elemento de usuario.").c_str());
      return false;
    }
    // There is no break in the loop below, so with several designers the last one names the class.
    std::string disenador;
    for (int i = 1; i <= p.VBComponents().Count(); ++i)
      if (p.VBComponents().Item(i).Type() == ComponentType::Designer) disenador = p.VBComponents().Item(i).Name();
    if (disenador.empty()) {
      error = CString(("El proyecto " + p.Name() + " no tiene diseñador.").c_str());
      return false;
    }
    std::string destino(carpeta.View());
    // An empty folder gets no slash, which leaves a relative file name. With "out" and a project
    // "MiMedia" the result is "out/MIMEDIA.DLL".
    if (!destino.empty() && destino.back() != '/') destino += '/';
    destino += Mayusculas(p.Name()) + ".DLL";
    p.SetBuildFileName(destino);
    p.MakeCompiledFile();
    // The record is filled only after the compilation returned, so a failure leaves the caller's
    // copy as it was.
    proyecto.nombre = CString(p.Name().c_str());
    proyecto.fichero = CString(NombreFichero(ruta).c_str());
    // The ProgID keeps the project name's own case; only the library's file name is in capitals.
    proyecto.progId = CString((p.Name() + "." + disenador).c_str());
    proyecto.biblioteca = CString(destino.c_str());
    proyecto.nTipo = tipo;
    return true;
  } catch (const VbeError& e) {
    error = CString(e.description.c_str());
  } catch (const ProjectFileError& e) {
    error = CString(e.what());
  }
  return false;
}

int AnadirItemUsuario(CAdmCatalogo& catalogo, long id, const tagPROYECTO_COMPILADO& proyecto,
                      const std::vector<double>& valores) {
  // Guards the kTipos lookup below; a record that was never filled still has nTipo -1 and ends
  // here with 0.
  if (proyecto.nTipo < 0 || proyecto.nTipo > 3) return 0;
  CParametros parametros(1);
  tagPARAMETRO fuente;
  fuente.DesFormal = PARAM_DES_ENTRADA;
  if (proyecto.nTipo == 3) {
    fuente.Tipo = PARAM_TIPO_TABLA;
    fuente.SetNombre("Tabla destino");
    fuente.SetDescripcion("Tabla sobre la que aplicar la macro");
  } else {
    fuente.Tipo = PARAM_TIPO_DATAIDENTIFIER;
    fuente.SetNombre("Fuente Base");
    fuente.SetDescripcion("Fuente que suministra los datos");
  }
  parametros.Add(fuente);
  for (std::size_t i = 0; i < valores.size(); ++i) {
    tagPARAMETRO p;
    p.DesFormal = PARAM_DES_ENTRADA;
    p.Tipo = PARAM_TIPO_DOUBLE;
    p.SetNombre(CString(("Parametro" + std::to_string(i + 1)).c_str()));
    p.SetDescripcion("Parámetro de entrada");
    p.Original = valores[i];
    p.Actual = valores[i];
    p.Predeterminado = valores[i];
    parametros.Add(p);
  }
  tagITEMCATALOGO item{};
  item.Id = static_cast<std::int32_t>(id);
  orv::SetTextField(item.Codigo, proyecto.nombre);
  orv::SetTextField(item.Nombre, proyecto.fichero);
  orv::SetTextField(item.Vendor, "Usuario");
  orv::SetTextField(item.ProgId, proyecto.progId);
  orv::SetTextField(item.RutaLibreria, proyecto.biblioteca);
  item.Tipo = kTipos[proyecto.nTipo].nTipoItem;
  item.Owner = 1;
  // The count includes the source parameter: one value such as {14.0} gives 2, and both are
  // inputs.
  item.NumeroParametros = static_cast<std::int32_t>(parametros.GetSize());
  item.ParamEntrada = item.NumeroParametros;
  item.Window = proyecto.nTipo == 1 ? 1 : 0;
  item.Escala = 1;
  return catalogo.Add(item, parametros.GetData());
}

int SolicitarCalculoConValor(CAdmFuentes& adm, int idCatalogo, int entrada, long valor) {
  SAFEARRAY* valores = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = static_cast<std::int32_t>(valor);
  LONG i = 0;
  SafeArrayPutElement(valores, &i, &v);
  const int e = adm.SolicitarIndicador(idCatalogo * 1000, entrada, -1, &valores);
  // The array is created and destroyed here, whatever the request answered. Its one element is a
  // plain VT_I4, so the VARIANT needs no clearing.
  SafeArrayDestroy(valores);
  return e;
}
