// The editor integration: once the runtime has started, the host adapts the editor to the
// program. It looks the editor's bars and controls up by their English names (the runtime is
// created with locale 1033), checks that the editor can be driven ("Open Project..." of the File
// menu must be there, or user code is turned off), adds the Publish button at the top of the Debug
// menu, hides "Add-Ins" and "Run Macro", keeps references to the Publish and Run Project controls
// and connects sinks to seven controls, to the project collection and to the editor shell:
//
//   Save, Compile, Close Project  nothing (the editor's own command runs)
//   Save As...                    the folder of the active project's kind is made when missing
//   Run Project (menu, tool bar)  Publish is enabled while Run Project shows the running state
//   Publish                       the active project is compiled (CWinAppVba::CompilarActivoVba)
//   project removed (id 2)        its project item is marked closed (CWinAppVba::MarcarCerradoVba)
//   editor shell renewal          the next idle pass renews the customisation (RenovarSiPedido)
//
// The customisation is idempotent: a renewal finds the Publish button already at the top of the
// Debug menu and keeps it (a button not first, or a second one, is removed and one is added
// first), and the sinks are connected again to whatever controls the editor now has, each once.
//
// The names: NombreControlVbe(id, locale) gives the English text for the English locales 0x409,
// 0x809, 0xC09, 0x1009, 0x1409 and 0x1809 and the Spanish one otherwise; ids 25537 to 25561 stand
// in the program's string table in both languages. GUI thread only.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CWinAppVba;
class CProyectoVba;

namespace orv::vbaeditor {
class CommandBarControl;
class CommandBarEvents;
class CommandBars;
}  // namespace orv::vbaeditor

// Control-name ids.
enum : UINT {
  IDS_VBE_BARRA_MENUS = 25537,
  IDS_VBE_ARCHIVO = 25538,
  IDS_VBE_DEPURACION = 25539,
  IDS_VBE_EJECUTAR = 25540,
  IDS_VBE_INSERTAR = 25541,
  IDS_VBE_HERRAMIENTAS = 25542,
  IDS_VBE_COMPLEMENTOS = 25543,
  IDS_VBE_GUARDAR = 25544,
  IDS_VBE_GUARDAR_COMO = 25545,
  IDS_VBE_PUBLICAR = 25546,
  IDS_VBE_EJECUTAR_PROYECTO = 25547,
  IDS_VBE_EJECUTAR_PROYECTO_BARRA = 25548,
  IDS_VBE_COMPILAR = 25549,
  IDS_VBE_CERRAR_PROYECTO = 25550,
  IDS_VBE_ESTANDAR = 25551,
  IDS_VBE_COMPONENTES = 25552,
  IDS_VBE_USERFORM = 25553,
  IDS_VBE_ABRIR_PROYECTO = 25554,
  IDS_VBE_EJECUTAR_MACRO = 25555,
  IDS_VBE_IMPORTAR = 25556,
  IDS_VBE_EXPORTAR = 25557,
  IDS_VBE_MACROS = 25558,
  IDS_VBE_NUEVO_PROYECTO = 25559,
  IDS_VBE_GENERAR = 25560,
  IDS_VBE_QUITAR = 25561,
};

// The name of control `id` in the language of `lcid`; empty for an id outside the table.
CString NombreControlVbe(UINT id, DWORD lcid);

class CIntegracionVbe {
public:
  explicit CIntegracionVbe(CWinAppVba* app);
  ~CIntegracionVbe();
  CIntegracionVbe(const CIntegracionVbe&) = delete;
  CIntegracionVbe& operator=(const CIntegracionVbe&) = delete;

  // The five steps of the post-initialisation, in this order. Each does nothing while the VBA
  // state is not 2 (a failed check stops the rest).
  void RefrescarNombresVbe();
  void VerificarVbe();
  void PersonalizarVbe();
  void TomarBotonesVbe();
  void ConectarEventosVbe();
  // Releases the control references and the event sources (the program is ending).
  void LiberarBotonesVbe();
  // TRUE while the Run Project control shows the running state (-1).
  BOOL EnModoDepuracion() const;

  // The renewal flag: set by the editor shell's event; RenovarSiPedido (each idle pass) renews the
  // names, the customisation, the references and the connections, and clears it.
  BOOL GetRenovar() const { return m_bRenovar; }
  void SetRenovar(BOOL valor) { m_bRenovar = valor; }
  void RenovarSiPedido();

  // ---- the sinks' effects (the editor calls them through the connections)
  // Save of a project the program created and nobody saved yet: saved where the new-project
  // dialog said (its name and folder), in place of the editor's own choice. True when it did.
  bool OnGuardar();
  void OnGuardarComo();
  // The user projects' folder of the editor's active project's kind (Documentos/Vba/Sistemas/ ...),
  // made when missing; Documentos/Vba/ without an active project of a known kind. The editor's
  // Open Project starts there.
  CString CarpetaProyectos() const;
  // The editor's Make of a project the program holds: the program's build, which registers the
  // item in the catalog, in place of the editor's own (a library no chart could use); a build that
  // worked says so on the editor's status line. True when it did (built or not).
  bool OnGenerar();
  void OnEjecutar();
  // The editor's run of a project ended (its Reset): Publish is enabled again.
  void OnFinEjecucion();
  int OnPublicar();
  void OnProyectoQuitado(int dispid, void* proyecto);

  // ---- what the host holds (tests)
  const CString& GetNombre(UINT id) const;
  orv::vbaeditor::CommandBarControl* GetBotonPublicar() const { return m_pPublicar.get(); }
  orv::vbaeditor::CommandBarControl* GetBotonEjecutar() const { return m_pEjecutar.get(); }
  int GetConexiones() const;

private:
  struct Conexion;
  orv::vbaeditor::CommandBars* Barras() const;
  // "Generado <library>" on the editor's status line.
  void AvisarGenerado(const CProyectoVba* item) const;
  bool Activa() const;
  void Conectar(orv::vbaeditor::CommandBarControl* control, std::function<void()> efecto);
  // A sink that does the command itself when `efecto` answers true (the editor's is then skipped).
  void Sustituir(orv::vbaeditor::CommandBarControl* control, std::function<bool()> efecto);
  void Desconectar();

  CWinAppVba* m_pApp;
  std::vector<CString> m_nombres;  // by id - IDS_VBE_BARRA_MENUS
  std::shared_ptr<orv::vbaeditor::CommandBarControl> m_pPublicar;
  std::shared_ptr<orv::vbaeditor::CommandBarControl> m_pEjecutar;
  std::vector<std::unique_ptr<Conexion>> m_conexiones;  // the control sinks
  DWORD m_dwCookieProyectos = 0;
  DWORD m_dwCookieIde = 0;
  BOOL m_bRenovar = FALSE;
};
