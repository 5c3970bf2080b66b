// CProyectoVba: the program's handle on one user project open in the editor (a trading system,
// an indicator, a paint bar or study, a table macro). It creates new projects in the shape the
// program expects (the kind's designer class from its template, the "UserConstants" module, the
// generated code sections between marker lines), wraps projects the editor opened from a ".vba"
// file, keeps a snapshot of the project's properties, names its compiled library, saves it,
// builds it (stopping and restarting the calculation threads that run it) and enters it in the
// catalog. The project manager (CAdmProyectosVba) owns the items. GUI thread only.
//
//   CProyectoVba* p = new CProyectoVba;
//   if (p->Crear(ruta, "MiMedia", kTipoIndicador, FALSE)) adm.Add(p);    // MiMedia.thisIndicator
//   ...
//   adm.RegenerarYCompilar(p);   // sections 25 from the declarations, build, catalog
//
// Paths are absolute: nothing here changes the process's current directory. A project never
// saved is saved in its kind folder; a build file name without a folder is placed there too.
#pragma once

#include <string>

#include "base/collections.h"
#include "base/object.h"
#include "base/cstring.h"

namespace orv::vba {
class VBProject;
class VBComponent;
class CodeModule;
}  // namespace orv::vba

class CParametros;
class CCatVariant;
class CAdmCatalogo;

// Project kinds.
enum : int {
  kTipoProyectoNinguno = -1,
  kTipoSistema = 0,
  kTipoIndicador = 1,
  kTipoEstudio = 2,
  kTipoTabla = 3,
  kTipoObjetos = 4,  // references "ObjUserLib": detected only, never created
};

// The kind's names (empty for kinds outside 0..3): folder under Documentos/Vba ("Sistemas\"...),
// designer component ("thisSystem"...), type library ("SysUserLib"...), automation class
// ("SysUserApp"...), event interface ("System"...), designer index (1..4, 0 none) and catalog
// item type (2, 0, 1, 5; -1 none).
const char* CarpetaTipoProyecto(int tipo);
const char* DisenadorTipoProyecto(int tipo);
const char* BibliotecaTipoProyecto(int tipo);
const char* ClaseTipoProyecto(int tipo);
const char* InterfazTipoProyecto(int tipo);
int IndiceDisenadorTipoProyecto(int tipo);
int TipoCatalogoProyecto(int tipo);
// The kind folder: <application directory>Documentos/Vba/<kind folder>/, spelled as the folders
// exist on disk, ending with a separator; empty for kinds outside 0..3.
CString GetCarpetaTipo(int tipo);
// The kind of a project from the names of its references: the first reference that names
// SysUserLib, OscUserLib, DrwUserLib, TabUserLib or ObjUserLib (exactly) gives 0..4; none -1.
int TipoDeReferencias(orv::vba::VBProject& proyecto);
// The class template of a kind's designer (Option Explicit, the APP object and the event
// procedures of the kind's interface), with "\n" line ends.
CString GenerarPlantilla(int tipo);
// The lines of the "UserConstants" module from the catalog's user items (null: none).
void GenerarLineasConstantes(CAdmCatalogo* catalogo, CStringArray* lineas);
// The lines of a section inside a procedure, each with its tab indentation by block keyword (the
// first word of the line: If ... Then at the end of the line, While and For open a block; Else
// and ElseIf stand one level out; End If, EndIf, Wend and Next close a block).
void IndentarLineas(const CStringArray& lineas, CStringArray* resultado);

// Process-wide: 1 (the default) shows a failed build's error; the batch compilation sets 0 while
// it runs.
extern int bMostrarErroresCompilacion;

// The snapshot of a project's properties.
struct tagINFO_PROYECTO {
  int nSaved = 0;
  long lHelpContextID = 0;
  int nMode = 0;
  int nType = 0;
  int nProtection = 0;
  CString strHelpFile;
  CString strDescription;
  CString strName;
  CString strFileName;       // the creation path when the project was never saved
  CString strBuildFileName;  // after the corrections of RefrescarInfo
};

// Section ids.
enum : int {
  kSeccionDeclaracionesPdv = 0,
  kSeccionInicializacionesPdv = 5,
  kSeccionCodigoPdv = 10,
  kSeccionParametrosPdv = 15,
  kSeccionParametros = 20,
  kSeccionInicializacionParametros = 25,
};

// One generated code section of a project's designer.
struct tagSECCION_VBA {
  int nId = 0;
  int bEnProcedimiento = 0;  // 1: inside a procedure, lines written one by one and indented
  CString strMarcaInicio;    // the whole line that opens the section
  CString strMarcaFin;       // the whole line that closes it
  CStringArray lineas;       // without line ends

  tagSECCION_VBA() = default;
  tagSECCION_VBA(const tagSECCION_VBA& otra);
  tagSECCION_VBA& operator=(const tagSECCION_VBA& otra);
};
// A section record of the given id with its markers and place (an empty record for other ids).
tagSECCION_VBA SeccionVba(int id);

// Where a section's markers stand.
struct tagREGION_SECCION {
  int nLineaInicio = 0;
  int nLineaFin = 0;
  orv::vba::CodeModule* pModulo = nullptr;
};

class CProyectoVba : public CObject {
public:
  CProyectoVba();
  // Wraps a project the editor holds: Refrescar, then GenerarConstantes(FALSE).
  explicit CProyectoVba(orv::vba::VBProject* proyecto);
  ~CProyectoVba() override;
  CProyectoVba(const CProyectoVba&) = delete;
  CProyectoVba& operator=(const CProyectoVba&) = delete;

  // ---- The item ----
  // Creates a new project in the editor. 1 on success; 0 with no project left in the editor.
  int Crear(CString ruta, CString nombre, int tipo, int disenoVisual);
  void Refrescar();
  void RefrescarComponentes();
  void RefrescarInfo();
  // Saves the project at the path (absolute; a path without a folder goes to the kind folder);
  // on an error the editor's own Save command. TRUE when saved.
  BOOL GuardarComo(const CString& ruta);
  void MostrarCodigo();
  void MarcarCerrado() { m_bAbierto = 0; }

  CString GetProgID() const;
  CString GetCodigo() const;
  const tagINFO_PROYECTO* GetInfo() const { return &m_info; }
  orv::vba::VBProject* GetProyecto() const { return m_pProyecto; }
  orv::vba::VBComponent* GetDisenador() const { return m_pDisenador; }
  orv::vba::VBComponent* GetModuloConstantes() const { return m_pConstantes; }
  int GetTipo() const { return m_nTipo; }
  int GetSeccionesCambiadas() const { return m_bSeccionesCambiadas; }
  int GetCerrarEnIdle() const { return m_bCerrarEnIdle; }
  void SetCerrarEnIdle(int valor) { m_bCerrarEnIdle = valor; }
  int GetAbierto() const { return m_bAbierto; }
  const CString& GetRutaCreacion() const { return m_strRutaCreacion; }

  // ---- Generated code ----
  void EscribirPlantilla();
  int CrearModuloConstantes(CString nombre);
  void GenerarConstantes(BOOL mostrar);
  void CrearSeccionesDiseno();
  void CrearSeccionesParametros();
  void SetSeccion(const tagSECCION_VBA& seccion);
  void GuardarSeccion(const tagSECCION_VBA& seccion);
  // Appends the lines between the section's markers. Damaged markers give nothing; once the
  // section is stored, ActualizarSecciones refuses to rewrite anything.
  void GetSeccion(tagSECCION_VBA* seccion);
  // Rewrites every stored section between its markers; the number of stored sections. When the
  // markers of a stored section are damaged nothing is rewritten: one message names those
  // sections, and 0.
  int ActualizarSecciones();
  void GenerarParametros(tagSECCION_VBA* seccion);
  void GetDeclaraciones(CStringArray* lineas) const;
  // 1 when both markers stand alone on their lines, once each, the opening one first, both in
  // the section's place (the module's declarations, or the section's procedure) and no other
  // section's marker between them; 0 when no line is or resembles either marker; -1 when they
  // are damaged (one missing, repeated, swapped, moved out of their place, or a line that names
  // the section between ¡ and ! without being its marker). Says nothing about damage: the rewrite
  // does (ActualizarSecciones).
  int BuscarMarcas(orv::vba::VBComponent* componente, const tagSECCION_VBA& seccion,
                   tagREGION_SECCION* region);
  const CArray<tagSECCION_VBA, const tagSECCION_VBA&>& GetSecciones() const { return m_secciones; }

  // ---- Compilation ----
  // Saves, builds, saves again and enters the project in the catalog: 1 when all of it worked.
  int Compilar();
  int Construir();
  int DesregistrarDll();

  // Whether the project and the components the item knows are still in the editor (a project or
  // component removed there is never touched through the item).
  bool ProyectoEnVbe() const;
  bool ComponenteEnProyecto(const orv::vba::VBComponent* componente) const;

private:
  orv::vba::VBComponent* GetComponenteSeccion(int id) const;
  void ReemplazarLineas(const tagSECCION_VBA& seccion, const tagREGION_SECCION& region);
  // Removes the project from the editor after a failed creation.
  void QuitarDelVbe();
  void InsertarMarcas(orv::vba::CodeModule& modulo, const tagSECCION_VBA& seccion);

  int m_nTipo = kTipoProyectoNinguno;
  int m_bSeccionesCambiadas = 0;
  int m_bCerrarEnIdle = 0;
  int m_bAbierto = 1;
  CArray<tagSECCION_VBA, const tagSECCION_VBA&> m_secciones;
  tagINFO_PROYECTO m_info;
  orv::vba::VBProject* m_pProyecto = nullptr;
  orv::vba::VBComponent* m_pDisenador = nullptr;
  orv::vba::VBComponent* m_pConstantes = nullptr;
  CString m_strRutaCreacion;
};

// ---- Parameter declarations and the catalog ----
// Appends one parameter per declaration line ("Public Periodo As Long ' 14"), in line order. A
// declaration is the words Dim, Public or Private, a name, As and one of the types Integer, Long,
// Single, Double, DataIdentifier, Variant, Price, String (any case), then nothing but an optional
// comment, whose text is the default value; other lines are skipped. FALSE, with the Spanish
// reason naming the line in *error, when a declared name is longer than 50 characters (the list
// then holds the parameters before that line).
BOOL ParsearDeclaraciones(const CStringArray& lineas, CParametros* parametros, CString* error = nullptr);
CString GetNombreDeclaracion(const CString& linea);
signed char GetTipoDeclaracion(const CString& linea);
int GetValorDeclaracion(const CString& linea, CCatVariant* valor);
// Registers or re-registers the project's item in the catalog of the services and saves the
// catalog to its file. 1 when the catalog took it and the file was saved (and for projects of no
// user kind, which are not catalog items); 0 otherwise, with the Spanish reason in *error, or
// shown in a message box when no `error` is given. A declared name too long for the catalog, a
// code or ProgID too long for their fields, a refused Add or Modify and a failed save all fail.
int RegistrarEnCatalogo(CProyectoVba* proyecto, CString* error = nullptr);
// The same with a given catalog and catalog file (tests, tools).
int RegistrarEnCatalogo(CProyectoVba* proyecto, CAdmCatalogo& catalogo, const CString& archivo,
                        CString* error = nullptr);
// Every parameter of `lista` with the name and type of one the catalog's item holds takes the
// catalog's record of it (the values, limits and description a user may have edited).
void ConservarParametros(CAdmCatalogo& catalogo, long idItem, CParametros* lista);
// The index of the first parameter of the list with the same type and name (exact), or -1.
int BuscarParametro(const struct tagPARAMETRO& parametro, CParametros* lista);
