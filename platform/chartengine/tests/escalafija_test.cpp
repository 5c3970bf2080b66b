// A chart stored and opened again: a calculation on a fixed scale of its own (an oscillator between
// 0 and 100) keeps its bounds, damaged bounds refuse the whole block; an object that serves a
// source of the chart finds it again at its new entry.
#include <gtest/gtest.h>

#include <vector>

#include "admfuentes_falso.h"
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/controlescala.h"
#include "utilkit/cmdgenerator.h"

namespace orv::test {
namespace {

class EscalaFijaTest : public GraficoConAdmTest {
protected:
  // The chart as a document holds it: the engine record, then the engine's data.
  struct Documento {
    CString registro;
    std::vector<BYTE> datos;
  };
  static Documento Guardar(CAdministradorGrafico& m) {
    Documento d{m.GetCommand(), {}};
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      m.Serialize(ar);
      ar.Close();
    }
    const auto n = static_cast<std::size_t>(f.GetLength());
    BYTE* bytes = f.Detach();
    d.datos.assign(bytes, bytes + n);
    free(bytes);
    return d;
  }
  static void Abrir(CAdministradorGrafico& m, Documento d) {
    ASSERT_TRUE(m.SetCommand(d.registro));
    CMemFile f(d.datos.data(), static_cast<UINT>(d.datos.size()));
    CArchive ar(&f, CArchive::load);
    m.Serialize(ar);
  }
  static CObjetoGrafico* Indicador(CAdministradorGrafico& m) {
    for (int v = 0; v < m.GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* o : m.GetVentana(v)->GetObjetos())
        if (o->GetTipoObject() == OG_INDICADOR) return o;
    return nullptr;
  }
  static CControlEscala* Escala(CObjetoGrafico* o) {
    return o != nullptr ? dynamic_cast<CControlEscala*>(o->GetControlEscala()) : nullptr;
  }
  // The indicator's scale fixed between two bounds, as the source creator fixes it from the catalog.
  void Fijar(double minimo, double maximo) {
    CControlEscala* e = Escala(Indicador(motor));
    ASSERT_NE(e, nullptr);
    e->SetManual(minimo, maximo);
    e->SetAutomatica(FALSE);
  }
  // The engine's data with each record's text passed through a change.
  template <class F>
  static std::vector<BYTE> Cambiar(const std::vector<BYTE>& datos, F cambio) {
    CMemFile entrada(const_cast<BYTE*>(datos.data()), static_cast<UINT>(datos.size()));
    CArchive leer(&entrada, CArchive::load);
    int version = 0, bytes = 0, n = 0;
    leer >> version >> bytes >> n;
    std::vector<CString> textos(static_cast<std::size_t>(n));
    for (CString& t : textos) leer >> t;
    CMemFile interno;
    {
      CArchive ar(&interno, CArchive::store);
      ar << n;
      for (CString& t : textos) ar << cambio(t);
      ar.Close();
    }
    const auto largo = static_cast<UINT>(interno.GetLength());
    BYTE* cuerpo = interno.Detach();
    CMemFile salida;
    {
      CArchive ar(&salida, CArchive::store);
      ar << version << static_cast<int>(largo);
      ar.Write(cuerpo, largo);
      ar.Close();
    }
    free(cuerpo);
    const auto total = static_cast<std::size_t>(salida.GetLength());
    BYTE* b = salida.Detach();
    std::vector<BYTE> v(b, b + total);
    free(b);
    return v;
  }
};

TEST_F(EscalaFijaTest, ElIndicadorConEscalaFijaVuelveConLaMismaEscala) {
  Fijar(0.0, 100.0);
  const Documento d = Guardar(motor);
  CAdmFuentesFalso otroAdm;
  CAdministradorGrafico otro{&otroAdm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  Abrir(otro, d);
  CControlEscala* e = Escala(Indicador(otro));
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->GetAutomatica());
  EXPECT_DOUBLE_EQ(e->GetMinimoManual(), 0.0);
  EXPECT_DOUBLE_EQ(e->GetMaximoManual(), 100.0);
  // The series' scale was automatic and stays so.
  CObjetoGrafico* serie = otro.GetObjectRepFDS();
  ASSERT_NE(Escala(serie), nullptr);
  EXPECT_TRUE(Escala(serie)->GetAutomatica());
  // Stored again, the bounds go along once more.
  int registros = 0;
  Cambiar(Guardar(otro).datos, [&](const CString& t) {
    if (t.Find(";9096=0.0000000000;9097=100.0000000000;") >= 0) ++registros;
    return t;
  });
  EXPECT_EQ(registros, 1);
}

TEST_F(EscalaFijaTest, UnaEscalaAutomaticaNoEscribeCotas) {
  const Documento d = Guardar(motor);
  const std::vector<BYTE> sinCambio = Cambiar(d.datos, [](const CString& t) {
    EXPECT_EQ(t.Find(";9096="), -1) << t.GetString();
    EXPECT_EQ(t.Find(";9097="), -1) << t.GetString();
    return t;
  });
  EXPECT_EQ(sinCambio, d.datos);
}

TEST_F(EscalaFijaTest, CotasDanadasRechazanTodoElBloque) {
  Fijar(0.0, 100.0);
  const Documento d = Guardar(motor);
  struct Caso {
    const char* que;
    const char* maximo;  // null: the minimum's field taken out
  };
  for (const Caso& c : {Caso{"the maximum alone", nullptr}, Caso{"no number", "x"}, Caso{"out of order", "-5"},
                        Caso{"too large", "1e300"}, Caso{"equal bounds", "0"}}) {
    SCOPED_TRACE(c.que);
    const std::vector<BYTE> danados = Cambiar(d.datos, [&](CString t) {
      if (c.maximo == nullptr) {
        const int i = t.Find(";9096=");
        if (i >= 0) t = t.Left(i + 1) + t.Mid(t.Find(';', i + 1) + 1);
      } else {
        t.Replace(";9097=100.0000000000;", CString(";9097=") + c.maximo + ";");
      }
      return t;
    });
    ASSERT_NE(danados, d.datos);
    CAdmFuentesFalso otroAdm;
    CAdministradorGrafico otro{&otroAdm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    otro.OnSize(0, 800, 600);
    ASSERT_TRUE(otro.SetCommand(d.registro));
    CMemFile f(const_cast<BYTE*>(danados.data()), static_cast<UINT>(danados.size()));
    CArchive ar(&f, CArchive::load);
    bool lanzada = false;
    try {
      otro.Serialize(ar);
    } catch (CArchiveException* e) {
      lanzada = true;
      e->Delete();
    }
    EXPECT_TRUE(lanzada);
    EXPECT_EQ(otro.GetObjectRepFDS(), nullptr) << "nothing was loaded";
  }
}

// A chart file's record of a trading system's overlay (type 3) comes back as the class registered
// for that type, not as the indicator role's.
TEST_F(EscalaFijaTest, UnSistemaVuelveComoLaClaseDeSuTipo) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  const int indicador = r.GetTipoRol(ROL_INDICADOR);
  ASSERT_GE(indicador, 0);
  ASSERT_TRUE(r.RegistrarClase(
      OG_SISTEMA,
      [indicador](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                  CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int n) {
        return CRegistroObjetos::Instancia().Crear(indicador, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, n);
      },
      TRUE));
  const Documento d = Guardar(motor);
  int cambiados = 0;
  // The indicator's record header "*1,11,<pane>,<type>,<handle>;" with type 3.
  const std::vector<BYTE> datos = Cambiar(d.datos, [&](CString t) {
    const CString tipo = CString(",") + CString(std::to_string(OG_INDICADOR).c_str()) + ",";
    if (t.Left(6) != "*1,11,") return t;
    const int coma = t.Find(',', 6);
    if (coma < 0 || t.Mid(coma, tipo.GetLength()) != tipo) return t;
    ++cambiados;
    return t.Left(coma) + ",3," + t.Mid(coma + tipo.GetLength());
  });
  ASSERT_EQ(cambiados, 1);
  CAdmFuentesFalso otroAdm;
  CAdministradorGrafico otro{&otroAdm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  Abrir(otro, Documento{d.registro, datos});
  int sistemas = 0;
  for (int v = 0; v < otro.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : otro.GetVentana(v)->GetObjetos())
      if (o->GetTipoObject() == OG_SISTEMA) ++sistemas;
  EXPECT_EQ(sistemas, 1);
  EXPECT_EQ(Indicador(otro), nullptr);
}

// An object that serves a source of the chart (as the optimizer panel serves its system): its
// record names the source by its id, and it notes the entry the engine hands it back.
class COGServidor : public CObjetoGrafico {
public:
  static constexpr int kTipo = OG_CICLOS_FIBO;  // a type no other test of the engine registers
  using CObjetoGrafico::CObjetoGrafico;
  CString GetCommand() override {
    CCmdGenerator cmd;
    if (idFuente >= 0) cmd.Add(159, idFuente);
    return CObjetoGrafico::GetCommand() + cmd.GetCommand();
  }
  void OnSetFuentePadreByID(int nEntrada) override { entradas.push_back(nEntrada); }
  int idFuente = -1;
  std::vector<int> entradas;
};

TEST_F(EscalaFijaTest, UnObjetoQueSirveAUnaFuenteLaEncuentraEnSuNuevaEntrada) {
  CRegistroObjetos::Instancia().RegistrarClase(
      COGServidor::kTipo,
      [](CRect*, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
        auto* o = new COGServidor(v, a, f, p, e, n);
        o->SetTipoObject(COGServidor::kTipo);
        return o;
      },
      TRUE);
  // In the first pane, so their records come before the average's (second pane).
  struct {
    int idFuente;
    bool enlazado;
  } const casos[] = {{media, true}, {999, false}, {-1, false}};
  for (const auto& c : casos) {
    auto* o = dynamic_cast<COGServidor*>(motor.CrearObjetoEnVentana(motor.GetVentana(0), COGServidor::kTipo, 1));
    ASSERT_NE(o, nullptr);
    o->idFuente = c.idFuente;
  }
  const Documento d = Guardar(motor);
  // Another manager already holds a series: every restored source takes another entry.
  CAdmFuentesFalso otroAdm;
  otroAdm.NuevaSerie("BBB", 1, COMPRESION_DIAS);
  CAdministradorGrafico otro{&otroAdm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  Abrir(otro, d);
  CObjetoGrafico* nuevaMedia = Indicador(otro);
  ASSERT_NE(nuevaMedia, nullptr);
  const int entrada = nuevaMedia->GetFuente()->GetIDFuente();
  EXPECT_NE(entrada, media);
  std::vector<COGServidor*> servidores;
  for (CObjetoGrafico* o : otro.GetVentana(0)->GetObjetos())
    if (auto* s = dynamic_cast<COGServidor*>(o)) servidores.push_back(s);
  ASSERT_EQ(servidores.size(), 3u);
  for (std::size_t i = 0; i < servidores.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(servidores[i]->entradas, casos[i].enlazado ? std::vector<int>{entrada} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace orv::test
