<?php
// The module shows its layout: the flip book in tmpl/.
defined('_JEXEC') or die;
require JModuleHelper::getLayoutPath($module->module);
