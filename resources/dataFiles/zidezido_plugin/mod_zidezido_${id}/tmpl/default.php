<?php
defined('_JEXEC') or die;
$zidezidoBook = JURI::base() . 'modules/mod_zidezido_${id}/tmpl/book.html';
?>
<iframe src="<?php echo htmlspecialchars($zidezidoBook, ENT_QUOTES, 'UTF-8'); ?>" style="width:${w};height:${h};border:0" allowfullscreen></iframe>
