// The command string of a chart object, read from any text as a chart document hands it to the
// object it made again: CObjetoGrafico::SetCommand (name, colours, style, flags, alerts, the level
// list) through the objects of a chart (the price series, the calculation line, the trend line of
// two points, an object of three points), and the font record of the objects that write text
// (CObjectGDI::GetLogFont). Every object is then painted. The record an object then writes is taken
// by a new object of its kind (the same object for the series and the calculation, which a chart
// makes only from their source) and written again the same; a font read writes a record that reads
// back into the same font.
#include "grafico.h"

#include "chartbase/ogbasico.h"
#include "utilkit/cmdgenerator.h"

#include <cstring>

namespace {

void IdaYVuelta(CObjetoGrafico& leido, CObjetoGrafico& nuevo) {
  orv::fuzz::Check(leido.GetNiveles().GetSize() <= 64, "an object took more levels than its record holds");
  const CString escrito = leido.GetCommand();
  nuevo.SetCommand(escrito);
  orv::fuzz::Check(nuevo.GetCommand() == escrito, "the record an object writes reads back differently");
}

CObjetoGrafico* Triangulo(CAdministradorGrafico& motor) {
  CVentanaGrafico* ventana = motor.GetVentana(0);
  CRect r = ventana->GetRectDibujo();
  auto* o = new COGBasicoNpt(3, &r, ventana, &motor, &orv::fuzz::Grafico::Serie(), nullptr, ventana->GetEscala(), 0);
  motor.InsertarObjeto(o, 0);
  o->InitInstance();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::Grafico::Preparar();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString texto(orv::fuzz::Text(data, size));

  LOGFONT fuente{};
  if (CObjectGDI::GetLogFont(texto, fuente)) {
    CCmdGenerator cmd;
    CObjectGDI::AddLogFont(cmd, fuente);
    LOGFONT otra{};
    orv::fuzz::Check(CObjectGDI::GetLogFont(cmd.GetCommand(), otra), "the font record written does not read");
    orv::fuzz::Check(std::memcmp(&fuente, &otra, sizeof fuente) == 0, "the font record written reads another font");
  }

  orv::fuzz::Grafico grafico;
  CAdministradorGrafico& motor = grafico.motor;
  CObjetoGrafico* serie = motor.GetVentana(0)->GetObjetos().front();
  CObjetoGrafico* media = motor.GetVentana(1)->GetObjetos().front();
  CObjetoGrafico* triangulo = Triangulo(motor);
  for (CObjetoGrafico* o : {serie, media, grafico.linea, triangulo}) {
    o->SetCommand(texto);
    o->OnChangeEV(0);
  }
  grafico.Pintar();
  IdaYVuelta(*serie, *serie);
  IdaYVuelta(*media, *media);
  IdaYVuelta(*grafico.linea, *motor.CrearObjetoEnVentana(motor.GetVentana(0), OG_LINEA, 1));
  IdaYVuelta(*triangulo, *Triangulo(motor));
  return 0;
}
