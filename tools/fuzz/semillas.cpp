// Writes the seeds of the chart targets (motor, datosmotor, objeto, variantes, documentografico),
// of the profile's key, view and bar blocks (teclado, raton, estadobarras) and of the positions
// dialog's record (posiciones) from records the code itself writes, into corpus/<target>/ of the
// folder named on the command line:
//
//   fuzz_semillas <folder>      (then copy what is new into tools/fuzz/corpus/)
//
// Run again when one of those records changes form.
#include "documento.h"
#include "grafico.h"
#include "graficofuentes.h"
#include "marco.h"
#include "perfil.h"

#include "chartbase/objectgdi.h"
#include "chartbase/ogbasico.h"
#include "charts/versiondocumento.h"
#include "positionsdialog/dlgposiciones.h"
#include "ui/toolbarkit/workspace.h"
#include "utilkit/cmdgenerator.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Root of the corpus tree. main sets it from the command line before the first Semilla call, since
// every path is built from it at the time of the call.
std::filesystem::path g_carpeta;

// The other two overloads end here. Missing folders are created first, and opening the stream
// truncates a seed of the same name, so a second run replaces the file instead of appending. The
// stream is a temporary, closed at the end of its statement.
void Semilla(const char* target, const char* nombre, std::string_view bytes) {
  const std::filesystem::path carpeta = g_carpeta / "corpus" / target;
  std::filesystem::create_directories(carpeta);
  std::ofstream(carpeta / nombre, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout << target << "/" << nombre << " (" << bytes.size() << " bytes)\n";
}

void Semilla(const char* target, const char* nombre, const std::vector<BYTE>& bytes) {
  Semilla(target, nombre, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The length comes from the string itself, not from a search for a terminator, so a NUL inside a
// record would still reach the file.
void Semilla(const char* target, const char* nombre, const CString& texto) {
  Semilla(target, nombre, std::string_view(texto.GetString(), static_cast<std::size_t>(texto.GetLength())));
}

// A chart with more in it: a third pane with a line, the second pane minimised, the cross, other
// colours, a zoom and a scroll.
template <class G>
void Llenar(G& g) {
  CAdministradorGrafico& m = g.motor;
  const int tercera = m.CrearVentana();
  CObjetoGrafico* otra = m.CrearObjetoEnVentana(m.GetVentana(tercera), OG_LINEA, 1);
  // The points below are offsets from this rectangle, read before the second pane is minimised and
  // before the zoom and scroll: the line is placed against the layout as it stands at this moment.
  const CRect r = m.GetVentana(tercera)->GetRectDibujo();
  CArray<CPoint> puntos;
  puntos.Add(CPoint(r.left + 10, r.bottom - 5));
  puntos.Add(CPoint(r.right - 40, r.top + 5));
  otra->SetPuntosCart(puntos, 0);
  otra->GetNiveles().Add(0.382);
  otra->GetNiveles().Add(0.618);
  m.GetVentana(1)->SetEstado(VENTANA_MINIMIZADA);
  m.SetMostrarCruz(TRUE);
  m.GetEntorno().Fondo = RGB(20, 24, 32);
  m.GetEntorno().MostrarRejilla = false;
  m.SetNumBarrasVisibles(60);
  m.Desplazar(-30);
  g.Pintar();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "use: " << argv[0] << " FOLDER\n";
    return 2;
  }
  g_carpeta = argv[1];
  // Must come before any manager saves: it points the configuration folder at scratch, so the
  // "Semillas" sections written further down stay out of the user's own profile.
  orv::fuzz::StartProfile();
  orv::fuzz::Grafico::Preparar();

  orv::fuzz::Grafico sencillo;
  orv::fuzz::Grafico lleno;
  Llenar(lleno);
  // Taken while this chart is still as built; the triangle inserted into it further down would
  // otherwise end up in the "sencillo" seed.
  Semilla("motor", "sencillo", sencillo.motor.GetCommand());
  Semilla("motor", "tres-ventanas", lleno.motor.GetCommand());
  {
    orv::fuzz::GraficoConFuentes sencilloConFuentes;
    orv::fuzz::GraficoConFuentes llenoConFuentes;
    Llenar(llenoConFuentes);
    Semilla("datosmotor", "sencillo", std::string_view(orv::fuzz::Stored(sencilloConFuentes.motor)));
    Semilla("datosmotor", "tres-ventanas", std::string_view(orv::fuzz::Stored(llenoConFuentes.motor)));
  }
  {
    // A chart file of two sheets: the version record a new chart storage gets, then its archive.
    orv::fuzz::Documento documento;
    documento.hojas.push_back(std::make_unique<orv::fuzz::Hoja>(true));
    documento.hojas.push_back(std::make_unique<orv::fuzz::Hoja>(true));
    documento.hojas[0]->titulo = "Hoja 1";
    documento.hojas[1]->titulo = "Año ñ";
    Llenar(documento.hojas[1]->motor.grafico);
    tagVERSION_DOCUMENTO version;
    version.SetNombre("Gráfico de prueba");
    // Two-byte length of the version record, low byte first, then the record as it lies in memory.
    // A size of 300 (0x012C), for example, would give 0x2C then 0x01. The seed therefore follows
    // the layout of the struct and has to be written again when that changes.
    std::string bytes(2, '\0');
    bytes[0] = static_cast<char>(sizeof version & 0xFF);
    bytes[1] = static_cast<char>(sizeof version >> 8);
    bytes.append(reinterpret_cast<const char*>(&version), sizeof version);
    bytes += documento.Escrito("1871=1;2050=0;2051=30;2052=0;2053=1;0=200;1=4;");
    Semilla("documentografico", "dos-hojas", std::string_view(bytes));
  }

  Semilla("objeto", "serie", sencillo.motor.GetVentana(0)->GetObjetos().front()->GetCommand());
  Semilla("objeto", "media", sencillo.motor.GetVentana(1)->GetObjetos().front()->GetCommand());
  Semilla("objeto", "linea-con-niveles", lleno.motor.GetVentana(2)->GetObjetos().back()->GetCommand());
  {
    CAdministradorGrafico& m = sencillo.motor;
    CVentanaGrafico* v = m.GetVentana(0);
    CRect r = v->GetRectDibujo();
    auto* t = new COGBasicoNpt(3, &r, v, &m, &orv::fuzz::Grafico::Serie(), nullptr, v->GetEscala(), 0);
    // Inserted first and initialised second, as the objeto target does with its own triangle.
    m.InsertarObjeto(t, 0);
    t->InitInstance();
    CArray<CPoint> puntos;
    // One point for each of the 3 the constructor was told to expect.
    puntos.Add(CPoint(r.left + 100, r.top + 300));
    puntos.Add(CPoint(r.left + 250, r.top + 80));
    puntos.Add(CPoint(r.left + 400, r.top + 260));
    t->SetPuntosCart(puntos, 0);
    t->SetNombre("Triángulo");
    LOGFONT lf{};
    // A negative height asks for the character height, not the cell height, by the LOGFONT
    // convention.
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 1;
    orv::SetTextField(lf.lfFaceName, CString("DejaVu Sans"));
    CCmdGenerator cmd;
    // The font fields are added to the object's own command, so this one seed reaches both
    // SetCommand and GetLogFont in the objeto target.
    cmd.SetCommand(t->GetCommand());
    CObjectGDI::AddLogFont(cmd, lf);
    Semilla("objeto", "triangulo-con-fuente", cmd.GetCommand());
  }

  CArray<CCatVariant> valores;
  valores.Add(CCatVariant(COleVariant(14L)));
  valores.Add(CCatVariant(2.5));
  // The text holds characters that also serve as punctuation in records, such as the semicolon, so
  // the seed shows how the writer carries them inside a value.
  valores.Add(CCatVariant(CString("Cierre;|\\")));
  valores.Add(CCatVariant(COleVariant(true)));
  COleVariant fecha;
  fecha.vt = VT_DATE;
  // An OLE date counts days, and its fraction is the time of day: .5 is noon.
  fecha.date = 45123.5;
  valores.Add(CCatVariant(fecha));
  COleVariant moneda;
  moneda.vt = VT_CY;
  // VT_CY is an integer scaled by 10,000, so 125000 is 12.5.
  moneda.cyVal.int64 = 125000;
  valores.Add(CCatVariant(moneda));
  valores.Add(CCatVariant());
  CCmdGenerator lista;
  lista.NewCommand(1, 30, "Media", "", "");
  lista.Add(1, 14);
  lista.AddVariant(2, valores);
  // An empty list is written too, so the seed also has a field with no values in it.
  CArray<CCatVariant> vacia;
  lista.AddVariant(3, vacia);
  Semilla("variantes", "parametros", lista.GetCommand());

  {
    CBCGKeyboardManager teclas;
    // With FVIRTKEY the key is a virtual-key code (VK_F1 + 4 is F5); without it, as in the last
    // entry, it is a character.
    const ACCEL grafico[] = {{FCONTROL | FVIRTKEY, 'N', 57600}, {FSHIFT | FVIRTKEY, VK_F1 + 4, 32771}, {0, 'z', 32790}};
    const ACCEL hoja[] = {{FALT | FVIRTKEY, VK_DELETE, 32801}};
    teclas.UpdateAcellTable(128u, grafico, 3);
    teclas.UpdateAcellTable(131u, hoja, 1);
    // Saved and read back through the profile, so the seed is the very binary value a manager
    // finds there when it loads.
    teclas.SaveState("Semillas");
    Semilla("teclado", "dos-tablas", orv::fuzz::ReadBinary("Semillas", "Tablas"));
  }
  {
    CBCGMouseManager raton;
    raton.AddView(1, "Gráfico");
    raton.AddView(2, "Hoja");
    raton.SetCommandForDblClick(1, 32800);
    // The raton target gives a command to view 1 only, so loading this seed has something to
    // change in view 2.
    raton.SetCommandForDblClick(2, 32811);
    raton.SaveState("Semillas");
    Semilla("raton", "dos-vistas", orv::fuzz::ReadBinary("Semillas", "Vistas"));
  }
  {
    orv::fuzz::CMarco* marco = orv::fuzz::Marco();
    // Saved before the new toolbar, the docking and the hiding below, which only the "de-usuario"
    // seed must show.
    Semilla("estadobarras", "del-programa", orv::SaveBarState(marco));
    CBCGToolBar* propia = marco->CreateNewToolBar("Mis botones");
    // The 0 between the two commands is a separator, as in MFC toolbars.
    const UINT botones[] = {32800, 0, 57600};
    propia->SetButtons(botones, 3);
    marco->DockControlBar(&marco->dibujo, AFX_IDW_DOCKBAR_LEFT);
    marco->ShowControlBar(&marco->principal, FALSE, FALSE);
    Semilla("estadobarras", "de-usuario", orv::SaveBarState(marco));
    orv::fuzz::Cerrar(marco);
  }
  {
    // Built with a different number and symbol from the dialog of the posiciones target, so the
    // record read there differs from what that dialog already holds.
    CDlgPosiciones posiciones(nullptr, nullptr, nullptr, nullptr, nullptr, 250);
    posiciones.SetCodigoNombre("MC.SAN");
    Semilla("posiciones", "simbolo-y-operaciones", posiciones.GetCommand());
  }
  return 0;
}
