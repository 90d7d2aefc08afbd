#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

// The link LED beside the online button: dark or lit, drawn from its two pictures,
// decoded once. It blinks while the device is online; setting a style sheet at each
// change would parse it and re-polish the widget every time.
class CLinkLed : public QWidget
{
    Q_OBJECT

public:
    // None until the first tick: the LED shows nothing before the page host sets it.
    enum class Light { None, Dark, Lit };

    explicit CLinkLed(QWidget *parent = nullptr);

    Light light() const { return m_light; }
    // Repaints only when the light changes, and a blink only where the two pictures differ.
    void setLight(Light light);
    // Where the lit and the dark picture differ, in the LED's own coordinates.
    QRect blinkRect() const { return m_blinkRect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Light m_light = Light::None;
    QPixmap m_dark;
    QPixmap m_lit;
    QRect m_blinkRect;
};
