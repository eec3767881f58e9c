#include "model/CalendarComponent.h"

CalendarComponent::CalendarComponent(IcalComponentPtr component) : m_Component(std::move(component)) {}

CalendarComponent::~CalendarComponent() = default;
