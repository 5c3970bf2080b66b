// The Bollinger band family and the deviation volatilities of indicators3, with their parameters
// in array order.
#include "indicators3/registro_bandas.h"

#include "indicators3/oscbbl.h"
#include "indicators3/oscdti.h"
#include "indicators3/oscvap.h"
#include "yrbcore/tipos.h"

namespace {

// The annualised volatility is made with the chart's symbol record.
CFuenteDatos* CrearVAP(const tagCREAR_CALCULO& args) {
  // COscVAP copies the symbol record in its constructor, so a null pointer cannot be dereferenced
  // here: the result is then null and no object is made. Otherwise the new object is handed over
  // as a raw pointer and nothing here keeps it.
  return args.pSimbolo != nullptr ? new COscVAP(*args.pSimbolo, args.pFuente, args.nLinea) : nullptr;
}

}  // namespace

namespace orv {

void RegistrarBandasYDesviaciones() {
  // Position in a row is the index in the parameter array, so the rows differ after the field:
  // COscBBP has its upper level at [3], where COscBBL has the method. COsc6H16 keeps a placeholder
  // at [3], and removing it would move its bands from [4] to [6] down by one.
  static const CRegistroCalculos registro{
      {COscBBL::TIPO, CrearCalculoFuente<COscBBL>,
       {{"period", FALSE, 20}, {"width", TRUE, 2.0}, {"field", FALSE, 0}, {"method", FALSE, 0}}},
      {COscBBN::TIPO, CrearCalculoFuente<COscBBN>,
       {{"period", FALSE, 20}, {"width", TRUE, 2.0}, {"field", FALSE, 0}, {"method", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscBBD::TIPO, CrearCalculoFuente<COscBBD>,
       {{"period", FALSE, 20}, {"width", TRUE, 2.0}, {"field", FALSE, 0}, {"method", FALSE, 0}}},
      {COscBBP::TIPO, CrearCalculoFuente<COscBBP>,
       {{"period", FALSE, 20}, {"width", TRUE, 2.0}, {"field", FALSE, 0}, {"upper", TRUE, 80.0}, {"lower", TRUE, 20.0}}},
      {COsc6H16::TIPO, CrearCalculoFuente<COsc6H16>,
       {{"period", FALSE, 10},
        {"width", TRUE, 2.0},
        {"field", FALSE, 0},
        {"unused", FALSE, 0},
        {"band1", TRUE, 80.0},
        {"band2", TRUE, 0.0},
        {"band3", TRUE, -80.0}}},
      {COscVAP::TIPO, CrearVAP, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscDTI::TIPO, CrearCalculoFuente<COscDTI>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
  };
}

}  // namespace orv
