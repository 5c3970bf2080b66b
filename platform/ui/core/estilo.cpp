/*
 * Draws the focus marks of controls over a base Qt style that still paints everything else. Push
 * buttons get a dotted rectangle from the same helper that answers Qt's own focus-frame requests.
 * A non-editable combo box is marked in two passes that must agree: the complex-control pass fills
 * its text field with the highlight colour, and the label pass then paints the text in the
 * matching highlighted-text colour.
 */
#include "ui/core/estilo.h"

#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace orv {
namespace {

class EstiloEscritorio : public QProxyStyle {
public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      DibujarFoco(*option, *painter);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    // The base paints the combo box first; in the other order its field would cover the highlight
    // fill.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !ListaConFoco(combo)) return;
    // The text field of a drop-down list with the focus, selected.
    const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).adjusted(1, 1, -1, -1);
    painter->fillRect(field, combo->palette.brush(QPalette::Highlight));
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
      // The platform's style marks a focused push button only with its frame's colour.
      QProxyStyle::drawControl(element, option, painter, widget);
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(*option);
      focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1);
      // With State_Selected cleared, DibujarFoco takes the WindowText colour.
      focus.state &= ~State_Selected;
      DibujarFoco(focus, *painter);
      return;
    }
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element == CE_ComboBoxLabel && ListaConFoco(combo)) {
      // The option is const, so the recoloured palette goes into a copy.
      QStyleOptionComboBox selected = *combo;
      const QColor text = combo->palette.color(QPalette::HighlightedText);
      for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        selected.palette.setColor(role, text);
      QProxyStyle::drawControl(element, &selected, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

private:
  static bool ListaConFoco(const QStyleOptionComboBox* combo) {
    return combo && !combo->editable && (combo->state & State_HasFocus) && (combo->state & State_Enabled);
  }

  // The desktop's focus rectangle: a line of single dots in the colour of the text it surrounds.
  static void DibujarFoco(const QStyleOption& option, QPainter& painter) {
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so a 20 by 10
    // area is drawn as 19 by 9 to stay inside.
    const QRect r = option.rect.adjusted(0, 0, -1, -1);
    if (r.width() < 1 || r.height() < 1) return;
    const bool selected = (option.state & State_Selected) != 0;
    QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText), 1);
    pen.setCosmetic(true);
    // Dash lengths count in pen widths: one pixel on, one off.
    pen.setDashPattern({1, 1});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.restore();
  }
};

}  // namespace

QStyle* CrearEstiloEscritorio() { return new EstiloEscritorio; }

}  // namespace orv
