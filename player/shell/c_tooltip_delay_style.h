#pragma once

#include <QProxyStyle>

// The player panel buttons' tooltips come up quickly: the tooltip control's automatic
// delay of 111 ms (shown after it, up for ten times it, and from one button to the next
// after a fifth of it). Set on each of those buttons; other widgets keep their style.
class c_tooltip_delay_style : public QProxyStyle {
  Q_OBJECT

 public:
  static constexpr int automatic_delay_ms = 111;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override;
};
